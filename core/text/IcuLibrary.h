#pragma once
// ICU's common library (libicuuc), loaded when a text first needs it instead
// of when the program starts: the case folding of characters that CaseFold's
// own table does not know, the charset converters of a fetch (Charset.cpp),
// and the IDNA of a host outside ASCII (core/links/DomainToAscii.cpp). A
// program that never meets such a text starts and runs without ICU, its data
// library and the shared C++ library it needs. Nothing links ICU; its headers
// give only the types, the constants and the functions' types, which the
// compiler checks every call against.
//
// ICU gives each exported name its version as a suffix (u_strFoldCase_72);
// the names looked up and the file loaded are built from the version macros
// of the headers compiled against, so they always match those headers.

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucsdet.h>
#include <unicode/uidna.h>
#include <unicode/ustring.h>
#include <unicode/utypes.h>

namespace Quorvane {

// The file ICU's common library is loaded from, for the ICU version of the
// headers, as the build names it for this system (core/CMakeLists.txt):
// for instance "libicuuc.so.72".
extern const char* const kIcuLibraryFile;

// The ICU functions the program calls, each of the type ICU's header declares
// for it. Pointers into the loaded library, valid for the life of the process.
struct TIcuLibrary {
  decltype(&u_strFoldCase) StrFoldCase;
  decltype(&u_errorName) ErrorName;
  decltype(&ucnv_open) ConverterOpen;
  decltype(&ucnv_close) ConverterClose;
  decltype(&ucnv_setToUCallBack) SetToUnicodeCallback;
  decltype(&ucnv_toUnicode) ToUnicode;
  decltype(&ucnv_cbToUWriteUChars) CallbackWriteUnicode;
  decltype(&uidna_openUTS46) IdnaOpen;
  decltype(&uidna_nameToASCII_UTF8) IdnaNameToAscii;
};

// The file ICU's internationalisation library is loaded from, where its
// charset detector lives: for instance "libicui18n.so.72".
extern const char* const kIcuDetectorLibraryFile;

// The functions of ICU's charset detector, from kIcuDetectorLibraryFile.
struct TIcuDetector {
  decltype(&ucsdet_open) Open;
  decltype(&ucsdet_close) Close;
  decltype(&ucsdet_setText) SetText;
  decltype(&ucsdet_enableInputFilter) EnableInputFilter;
  decltype(&ucsdet_detectAll) DetectAll;
  decltype(&ucsdet_getName) GetName;
  decltype(&ucsdet_getConfidence) GetConfidence;
};

// ICU, ready for use. The first call loads it and looks up its functions;
// later calls answer the same table. Raises ELibraryError (SharedLibrary.h) when
// ICU cannot be loaded ("Cannot load libicuuc.so.72: ...") or lacks one of the
// functions; the next call then tries again.
const TIcuLibrary& Icu();

// The charset detector, loaded by the first call as Icu() loads its library
// (only a page whose charset nothing else tells needs it). Raises ELibraryError.
const TIcuDetector& IcuDetector();

}  // namespace Quorvane
