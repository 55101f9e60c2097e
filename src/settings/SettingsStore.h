#pragma once
// Every setting of the module is a 32-bit integer in the host's profile, under the key path
// <root>\<section>/<key> (the root and its "\" left out while the root is empty).
#include <cstdint>
#include <string>
#include <string_view>

namespace settings {

std::u16string ProfileKeyPath(std::u16string_view section, std::u16string_view key);
std::u16string ProfileSectionPath(std::u16string_view section);

std::int32_t ProfileGetInt(std::u16string_view section, std::u16string_view key, std::int32_t defaultValue);
bool ProfileSetInt(std::u16string_view section, std::u16string_view key, std::int32_t value);
void ProfileDelKey(std::u16string_view section);

}  // namespace settings
