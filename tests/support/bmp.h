// 24-bit bottom-up BMP files written by hand: pictures without an alpha
// channel, rows padded to four bytes. Nothing but Win32, so that the loader
// test, which does not link the library, writes its pictures with it too.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ts {

// Writes a width x height picture whose pixel (x, y) has the colour
// rgb(x, y) (0x00RRGGBB) to `path`; false when the file cannot be written.
inline bool WriteBmp24(const std::string& path, int width, int height,
                       const std::function<uint32_t(int, int)>& rgb) {
    const int stride = (width * 3 + 3) & ~3;
    std::vector<uint8_t> data(size_t(stride) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t c = rgb(x, y);
            uint8_t* p = &data[size_t(height - 1 - y) * size_t(stride) + size_t(x) * 3];
            p[0] = uint8_t(c), p[1] = uint8_t(c >> 8), p[2] = uint8_t(c >> 16);
        }
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = DWORD(file.bfOffBits + data.size());
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    bool ok = ::WriteFile(h, &file, sizeof(file), &n, nullptr) &&
              ::WriteFile(h, &info, sizeof(info), &n, nullptr) &&
              ::WriteFile(h, data.data(), DWORD(data.size()), &n, nullptr);
    ::CloseHandle(h);
    return ok;
}

}  // namespace ts
