#include "IcuLibrary.h"

#include <unicode/uvernum.h>

#include "Platform.h"

// The text of a macro's value: QUORVANE_MACRO_TEXT(U_ICU_VERSION_MAJOR_NUM) is
// "72" for ICU 72, and QUORVANE_MACRO_TEXT(u_strFoldCase) is the name ICU's
// header renames the function to, "u_strFoldCase_72".
#define QUORVANE_TEXT(x) #x
#define QUORVANE_MACRO_TEXT(x) QUORVANE_TEXT(x)

namespace Quorvane {

const char* const kIcuLibraryFile =
    QUORVANE_ICU_LIBRARY_PREFIX QUORVANE_MACRO_TEXT(U_ICU_VERSION_MAJOR_NUM) QUORVANE_ICU_LIBRARY_SUFFIX;

namespace {

// The address of ICU's function `name`, as the type `TFunction`.
template <class TFunction>
void Find(const TSharedLibrary& library, TFunction& function, const char* name) {
  function = reinterpret_cast<TFunction>(library.Function(name));
}

// 1. Load ICU's common library (kept until the process ends; its data
//    library comes along as its dependency).
// 2. Look up every function of the table by its versioned name.
TIcuLibrary LoadIcu() {
  const TSharedLibrary library(kIcuLibraryFile);
  TIcuLibrary icu{};
  Find(library, icu.StrFoldCase, QUORVANE_MACRO_TEXT(u_strFoldCase));
  Find(library, icu.ErrorName, QUORVANE_MACRO_TEXT(u_errorName));
  Find(library, icu.ConverterOpen, QUORVANE_MACRO_TEXT(ucnv_open));
  Find(library, icu.ConverterClose, QUORVANE_MACRO_TEXT(ucnv_close));
  Find(library, icu.SetToUnicodeCallback, QUORVANE_MACRO_TEXT(ucnv_setToUCallBack));
  Find(library, icu.ToUnicode, QUORVANE_MACRO_TEXT(ucnv_toUnicode));
  Find(library, icu.CallbackWriteUnicode, QUORVANE_MACRO_TEXT(ucnv_cbToUWriteUChars));
  return icu;
}

}  // namespace

// A static initialised by a call that raises stays uninitialised, so a failed
// load is tried again by the next call.
const TIcuLibrary& Icu() {
  static const TIcuLibrary icu = LoadIcu();
  return icu;
}

}  // namespace Quorvane
