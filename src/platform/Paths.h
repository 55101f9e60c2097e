#pragma once
#include <filesystem>
#include <string>

namespace platform {

// The public documents folder: $TARVEL_PUBLIC_DOCUMENTS when set and not empty, else
// /home/Public/Documents (as C:\Users is /home).
std::filesystem::path PublicDocumentsFolder();

// Where the component base files live: <public documents>/Tarvel4/zelvat/
std::filesystem::path ZelvatDataFolder();

// The running program's executable (/proc/self/exe); empty when it cannot be read.
std::filesystem::path ExecutablePath();

// A wide path as the module stores it, as a file-system path (UTF-8 on this platform).
std::filesystem::path ToPath(std::u16string_view path);

}  // namespace platform
