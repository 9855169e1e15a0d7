// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three pictures compiled into the program, read through Qt's resource system:
//   ":/VDTITLE"  JPEG, 1024 x 768, the title picture
//   ":/VDCHOP"   JPEG, 31 wide x 82 high, the seal stamped into saved pictures
//   ":/VDLOGO"   BMP, 56 x 149, 8 bits per pixel, the logo of the information windows

inline constexpr char TitleResource[] = ":/VDTITLE";
inline constexpr char SealResource[] = ":/VDCHOP";
inline constexpr char LogoResource[] = ":/VDLOGO";

// Registers the pictures; call before the first read. Calling it again does no harm.
void InitVeldraResources();
