#pragma once

#include <cstddef>
#include <string>

namespace qv {

// The files of the data folder the game keeps state in (prefs.json, leaderboards.json): how they
// are read and how a broken one is kept aside. They are written with ReplaceFile.

// Larger files are not read: a store is a few kilobytes, and a file this size is no store.
inline constexpr std::size_t kMaxStoreBytes = 16 * 1024 * 1024;

enum class StoreRead { Missing, Read, Failed };

// Reads the whole file at `path` into `text`. Only a regular file is read: a link in its place is
// not followed, and a pipe, a device or a folder is refused without waiting on it. Failed says why
// in `error`; Missing means there is nothing under that name.
StoreRead ReadStoreFile(const std::string& path, std::string& text, std::string& error);

// Renames the entry at `path` (whatever it is) to path + ".broken-" + the local date and time, with
// "-2", "-3"... when that name is taken, so no broken copy ever replaces an earlier one. Returns
// the new name, or an empty text with the reason in `error`.
std::string KeepAside(const std::string& path, std::string& error);

}  // namespace qv
