// Paths that avrdude can open on Windows. avrdude takes its arguments and
// opens its files with narrow characters, which Windows hands it in the ANSI
// code page: a character that page lacks ("Ł" on a Western-European system,
// any Cyrillic or Japanese one) reaches it as "?" or a look-alike, and the
// file cannot be found. Such a path is given in its short (8.3) form, which
// the file system spells in plain characters. Free of Qt, so that a bare
// test program can carry it.
#pragma once

#include <string>

// `path`, an existing file, as avrdude can open it: unchanged when the ANSI
// code page of this program (and so of the avrdude it starts) holds every
// character of it, else its short form. Fails with a message naming the
// path when there is none that fits: its short form cannot be read, or its
// drive keeps no short names (they can be turned off for each drive).
std::wstring ansi_openable_path(const std::wstring& path);

// Reads the short form of a path; fails by throwing. Windows gives back the
// long form of each part that has no short name.
using ShortPathReader = std::wstring (*)(const std::wstring& path);

// The same with the short form read by `read_short_path`: tests stand in for
// a drive without short names, which Wine cannot show.
std::wstring ansi_openable_path(const std::wstring& path, ShortPathReader read_short_path);
