#pragma once
// The reference-counting base of the parser's interfaces and the intrusive
// smart pointer through which callers hold them.

#include <cstdint>
#include <cstring>
#include <utility>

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

// Intrusive counted pointer. Holding one adds a reference; dropping it
// releases the reference. Works with any type that has _AddRef/_Release.
template <class T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* p) noexcept : FPtr(p) {
    if (FPtr) FPtr->_AddRef();
  }
  Ref(const Ref& other) noexcept : Ref(other.FPtr) {}
  Ref(Ref&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
  template <class U>
  Ref(const Ref<U>& other) noexcept : Ref(other.Get()) {}
  template <class U>
  Ref(Ref<U>&& other) noexcept : FPtr(other.Detach()) {}
  ~Ref() { Reset(); }

  Ref& operator=(Ref other) noexcept {
    std::swap(FPtr, other.FPtr);
    return *this;
  }

  void Reset() noexcept {
    if (T* p = std::exchange(FPtr, nullptr)) p->_Release();
  }
  // Gives up the reference without releasing it; the caller now owns it.
  T* Detach() noexcept { return std::exchange(FPtr, nullptr); }
  // Takes over a reference that the caller already counted.
  static Ref Adopt(T* p) noexcept {
    Ref r;
    r.FPtr = p;
    return r;
  }

  T* Get() const noexcept { return FPtr; }
  T* operator->() const noexcept { return FPtr; }
  T& operator*() const noexcept { return *FPtr; }
  explicit operator bool() const noexcept { return FPtr != nullptr; }

  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.FPtr == b.FPtr; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.FPtr == nullptr; }

 private:
  T* FPtr = nullptr;
};

// Asks `obj` for the interface I; answers an empty reference when it has none.
template <class I, class T>
Ref<I> Supports(const Ref<T>& obj) {
  void* out = nullptr;
  if (!obj || !obj->QueryInterface(I::IID, &out)) return {};
  return Ref<I>::Adopt(static_cast<I*>(out));
}

}  // namespace HtmlTree
