#pragma once
// Ref: the intrusive smart pointer through which callers hold the parser's
// counted interfaces (Interface.h).

#include <cstddef>
#include <utility>

namespace HtmlTree {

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

}  // namespace HtmlTree
