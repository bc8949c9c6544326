// The suite's texts are GBK; Windows is spoken to in UTF-16.
#include "internal.h"

namespace win32 {

std::wstring Wide(const std::string& bytes, UINT codePage) {
    // Empty input returns early because MultiByteToWideChar fails on a zero length; otherwise the
    // first call measures and the second converts into a buffer of exactly that size.
    if (bytes.empty()) return std::wstring();
    int n = MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), w.data(), n);
    return w;
}

std::string Narrow(const wchar_t* w, int length, UINT codePage) {
    if (!w) return std::string();
    // A negative length means a null-terminated string; the std::wstring overload passes its size,
    // so embedded nulls survive.
    if (length < 0) length = static_cast<int>(wcslen(w));
    if (length == 0) return std::string();
    int n = WideCharToMultiByte(codePage, 0, w, length, nullptr, 0, nullptr, nullptr);
    std::string t(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, w, length, t.data(), n, nullptr, nullptr);
    return t;
}

std::wstring Wide(const platform::Text& t) { return Wide(t, CodePage); }

platform::Text Narrow(const wchar_t* w, int length) { return Narrow(w, length, CodePage); }

platform::Text Narrow(const std::wstring& w) { return Narrow(w.c_str(), static_cast<int>(w.size())); }

platform::Text WindowText(HWND h) {
    int n = GetWindowTextLengthW(h);
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    // n is reset to what GetWindowTextW copied, which may be less than measured if the text
    // changed in between.
    n = GetWindowTextW(h, w.data(), n + 1);
    return Narrow(w.c_str(), n);
}

}  // namespace win32
