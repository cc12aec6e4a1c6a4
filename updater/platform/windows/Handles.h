// Owners of the Windows handles and buffers of the platform layer, so that
// each is let go on every path out of a function, exceptions included.
#pragma once

#include <windows.h>

#include <utility>

namespace platform::windows_detail {

// A file handle; INVALID_HANDLE_VALUE when there is none.
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(HANDLE handle) : handle_(handle) {}
  UniqueHandle(UniqueHandle&& other) noexcept
      : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = std::exchange(other.handle_, INVALID_HANDLE_VALUE);
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { Close(); }

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

  // Closes the handle now; the error of the close, or ERROR_SUCCESS.
  DWORD Close() {
    if (!valid()) return ERROR_SUCCESS;
    const BOOL closed = ::CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    return closed ? ERROR_SUCCESS : ::GetLastError();
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// A FindFirstFileW search.
class UniqueFind {
 public:
  explicit UniqueFind(HANDLE search) : search_(search) {}
  UniqueFind(const UniqueFind&) = delete;
  UniqueFind& operator=(const UniqueFind&) = delete;
  ~UniqueFind() {
    if (valid()) ::FindClose(search_);
  }
  HANDLE get() const { return search_; }
  bool valid() const { return search_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE search_;
};

// Memory the system allocated with LocalAlloc (FormatMessageW's text, a
// security descriptor).
template <typename T>
class LocalMemory {
 public:
  LocalMemory() = default;
  LocalMemory(const LocalMemory&) = delete;
  LocalMemory& operator=(const LocalMemory&) = delete;
  ~LocalMemory() { ::LocalFree(pointer_); }
  T* get() const { return pointer_; }
  // For the functions that hand their allocation back through a pointer.
  T** out() { return &pointer_; }

 private:
  T* pointer_ = nullptr;
};

}  // namespace platform::windows_detail
