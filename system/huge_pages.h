#ifndef TOVREL_SYSTEM_HUGE_PAGES_H_
#define TOVREL_SYSTEM_HUGE_PAGES_H_

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace tovrel {

// Memory for the large arrays of a conversion (the model's lists, the name indexes), asked
// of the system in one piece and filled with zeros by it, so that each page of it is touched
// only when the array is written. Where the system gives huge pages without a privilege
// (Linux), an array of a few megabytes or more lies on them, which takes a page fault for
// every 2 MiB instead of every 4 KiB; elsewhere it is a plain allocation. Returns nullptr
// when the system has no memory to give.
void* allocateLarge(size_t bytes);

// Gives back what allocateLarge(bytes) returned; `bytes` must be the same.
void freeLarge(void* data, size_t bytes) noexcept;

// The allocator of a std::vector that holds a large array. Elements made without a value
// are default-initialized, so that a vector of bytes can be resized to be read into without
// first being written with zeros: a char is left as the memory holds it, zero when fresh
// from allocateLarge.
template <typename T>
struct LargeAllocator {
  using value_type = T;

  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    if (count > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* data = allocateLarge(count * sizeof(T));
    if (data == nullptr) throw std::bad_alloc();
    return static_cast<T*>(data);
  }
  void deallocate(T* data, size_t count) noexcept { freeLarge(data, count * sizeof(T)); }

  template <typename U>
  void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(at)) U;
  }
  template <typename U, typename... Args>
  void construct(U* at, Args&&... args) {
    ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
  }

  template <typename U>
  bool operator==(const LargeAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// A fixed number of elements of a type whose all-zero bytes are its empty value, zeroed
// without being written: a hash table's slots, say, are then touched only where they fill.
template <typename T>
class ZeroedArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  ZeroedArray() = default;
  explicit ZeroedArray(size_t size) : size_(size) {
    if (size > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    data_ = static_cast<T*>(allocateLarge(size * sizeof(T)));
    if (data_ == nullptr) throw std::bad_alloc();
  }
  ZeroedArray(ZeroedArray&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  ZeroedArray& operator=(ZeroedArray&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    return *this;
  }
  ~ZeroedArray() {
    if (data_ != nullptr) freeLarge(data_, size_ * sizeof(T));
  }

  size_t size() const { return size_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }

 private:
  T* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace tovrel

#endif  // TOVREL_SYSTEM_HUGE_PAGES_H_
