// The window's font file: a PSF console font, gzip-compressed or not, read with
// limits (a regular file of a sane size, inflated to a few megabytes at most).
#pragma once

#include <string>
#include <string_view>

#include "pixels/font.h"

namespace win {

// The font the window uses, and the package that ships it.
inline constexpr const char* DEFAULT_FONT = "/usr/share/consolefonts/default8x16.psf.gz";
inline constexpr const char* FONT_PACKAGE = "console-data";

// A console font is a few kilobytes; these bound what a wrong file can cost.
inline constexpr std::size_t MAX_FONT_FILE = 1u << 20;
inline constexpr std::size_t MAX_FONT_INFLATED = 4u << 20;

// The bytes of a gzip stream, at most MAX_FONT_INFLATED of them; bytes that are
// not gzip are returned as they are. Throws px::FontError.
std::string gunzip(std::string_view bytes);

// Reads and checks a font file. Throws px::FontError with a message for the
// player that names the file and the package it comes with.
px::CodePageFont loadFont(const std::string& path);

}  // namespace win
