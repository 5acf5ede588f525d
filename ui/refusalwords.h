#pragma once

#include <optional>
#include <string>

#include "frontend/common/refusal.h"

// The window's words for a refusal of the shared checks (frontend/common/refusal.h):
// the same code and values rara-cli words in English, in Simplified Chinese,
// naming an option as the 模型 page labels it.
//   {NumberOutOfRange, "2", option "--rho", least -1, most 1} -> "ρ必须在-1到1之间"
//   {NotALine, "2.3", option "--ou", part 0}                  -> "大小球盘口必须是0.25的倍数（如2.5、2.75或2.5/3）"
//   {NotAQuote, "2.5::1.95", option "--ou"}                   -> "大小球报价要有盘口、大球、小球三项，要么都填，要么都空"
// Nothing for a code that has no Chinese words yet, so that a test can find it.
std::optional<std::string> ChineseText(const Refusal& refusal);

// What a refusal is about, as the window names it: an option of the page
// by its label ("大球赔率" for the over price of --ou), any other option by
// its flag, a cell by where it stood.
std::string ChineseSubject(const Refusal& refusal);
