#pragma once
// The COM-style base of the parser's interfaces: a 128-bit interface
// identifier, the counted base interface that answers for identifiers, and
// Supports, which asks an object for one of its interfaces.

#include <cstdint>
#include <cstring>

#include "HtmlRef.h"

namespace HtmlTree {

// A 128-bit interface identifier.
struct TGUID {
  uint32_t D1;
  uint16_t D2;
  uint16_t D3;
  uint8_t D4[8];

  friend bool operator==(const TGUID& a, const TGUID& b) noexcept {
    return std::memcmp(&a, &b, sizeof(TGUID)) == 0;
  }
};

// The base of every counted interface: look up another interface by its
// identifier, add a reference, release a reference. An object starts with a
// count of zero and destroys itself when the count drops back to zero.
// Counts are plain integers: a tree and its lists belong to one thread at a time.
class IInterface {
 public:
  static constexpr TGUID IID = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

  // Stores a counted reference in *obj and answers true when the object
  // implements the interface `iid`; otherwise stores nullptr and answers false.
  virtual bool QueryInterface(const TGUID& iid, void** obj) noexcept = 0;
  virtual int32_t _AddRef() noexcept = 0;
  virtual int32_t _Release() noexcept = 0;

 protected:
  ~IInterface() = default;
};

// Asks `obj` for the interface I; answers an empty reference when it has none.
template <class I, class T>
Ref<I> Supports(const Ref<T>& obj) {
  void* out = nullptr;
  if (!obj || !obj->QueryInterface(I::IID, &out)) return {};
  return Ref<I>::Adopt(static_cast<I*>(out));
}

}  // namespace HtmlTree
