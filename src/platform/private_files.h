#pragma once

#include <cstdio>
#include <filesystem>

namespace platform {

// The app's folders and files are the user's alone: folders it makes are 0700 and files 0600,
// whatever the process's umask, because they hold account names, addresses, watchlists, keys
// and logs.

// Makes `folder` and every missing folder above it, each new one 0700; folders that exist keep
// their mode. True when `folder` is a folder afterwards.
bool makePrivateFolders(const std::filesystem::path& folder);

// `::open` of `path` with `flags` (O_CLOEXEC added): a file it creates is 0600, and an existing
// file that others could read or write loses those rights. -1 with errno set when it fails.
int openPrivateFile(const std::filesystem::path& path, int flags);

// `openPrivateFile` as a stdio stream of `mode` ("ab", "wb"...); null with errno set on failure.
std::FILE* openPrivateStream(const std::filesystem::path& path, int flags, const char* mode);

// Takes the rights of everyone but the owner from an existing file; nothing when it is missing.
void restrictToOwner(const std::filesystem::path& path);

// Takes the rights of everyone but the owner from `root` and every folder and file under it that
// the user owns (what an older run or another program left open); links are not followed.
void restrictTreeToOwner(const std::filesystem::path& root);

}  // namespace platform
