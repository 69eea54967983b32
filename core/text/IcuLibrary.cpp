#include "IcuLibrary.h"

#include <unicode/uvernum.h>

#include "core/platform/SharedLibrary.h"

// The text of a macro's value: QUORVANE_MACRO_TEXT(U_ICU_VERSION_MAJOR_NUM) is
// "72" for ICU 72, and QUORVANE_MACRO_TEXT(u_strFoldCase) is the name ICU's
// header renames the function to, "u_strFoldCase_72".
#define QUORVANE_TEXT(x) #x
#define QUORVANE_MACRO_TEXT(x) QUORVANE_TEXT(x)

namespace Quorvane {

const char* const kIcuLibraryFile =
    QUORVANE_ICU_LIBRARY_PREFIX QUORVANE_MACRO_TEXT(U_ICU_VERSION_MAJOR_NUM) QUORVANE_ICU_LIBRARY_SUFFIX;

const char* const kIcuDetectorLibraryFile =
    QUORVANE_ICU_I18N_LIBRARY_PREFIX QUORVANE_MACRO_TEXT(U_ICU_VERSION_MAJOR_NUM) QUORVANE_ICU_LIBRARY_SUFFIX;

namespace {

// 1. Load ICU's common library (kept until the process ends; its data
//    library comes along as its dependency).
// 2. Look up every function of the table by its versioned name.
TIcuLibrary LoadIcu() {
  const TSharedLibrary library(kIcuLibraryFile);
  TIcuLibrary icu{};
  library.Find(icu.StrFoldCase, QUORVANE_MACRO_TEXT(u_strFoldCase));
  library.Find(icu.ErrorName, QUORVANE_MACRO_TEXT(u_errorName));
  library.Find(icu.ConverterOpen, QUORVANE_MACRO_TEXT(ucnv_open));
  library.Find(icu.ConverterClose, QUORVANE_MACRO_TEXT(ucnv_close));
  library.Find(icu.SetToUnicodeCallback, QUORVANE_MACRO_TEXT(ucnv_setToUCallBack));
  library.Find(icu.ToUnicode, QUORVANE_MACRO_TEXT(ucnv_toUnicode));
  library.Find(icu.CallbackWriteUnicode, QUORVANE_MACRO_TEXT(ucnv_cbToUWriteUChars));
  library.Find(icu.IdnaOpen, QUORVANE_MACRO_TEXT(uidna_openUTS46));
  library.Find(icu.IdnaNameToAscii, QUORVANE_MACRO_TEXT(uidna_nameToASCII_UTF8));
  return icu;
}

TIcuDetector LoadIcuDetector() {
  const TSharedLibrary library(kIcuDetectorLibraryFile);
  TIcuDetector icu{};
  library.Find(icu.Open, QUORVANE_MACRO_TEXT(ucsdet_open));
  library.Find(icu.Close, QUORVANE_MACRO_TEXT(ucsdet_close));
  library.Find(icu.SetText, QUORVANE_MACRO_TEXT(ucsdet_setText));
  library.Find(icu.EnableInputFilter, QUORVANE_MACRO_TEXT(ucsdet_enableInputFilter));
  library.Find(icu.DetectAll, QUORVANE_MACRO_TEXT(ucsdet_detectAll));
  library.Find(icu.GetName, QUORVANE_MACRO_TEXT(ucsdet_getName));
  library.Find(icu.GetConfidence, QUORVANE_MACRO_TEXT(ucsdet_getConfidence));
  return icu;
}

}  // namespace

// A static initialised by a call that raises stays uninitialised, so a failed
// load is tried again by the next call.
const TIcuLibrary& Icu() {
  static const TIcuLibrary icu = LoadIcu();
  return icu;
}

const TIcuDetector& IcuDetector() {
  static const TIcuDetector icu = LoadIcuDetector();
  return icu;
}

}  // namespace Quorvane
