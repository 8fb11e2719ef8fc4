// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SHA-256 of a byte string, for the content hashes a web page's security policy names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

std::array<uint8_t, 32> HM_Sha256(std::string_view data);
// The digest in base64, as a Content-Security-Policy source ('sha256-…') writes it.
std::string HM_Sha256Base64(std::string_view data);
