#pragma once

#include <string>
#include <vector>

#include "engine/conversion.h"
#include "engine/market/market_model.h"
#include "frontend/match/match_run.h"
#include "ui/modelchoices.h"

// The text the 模型 page appends for one run: the inputs it used, then what
// the model fitted, then what rara-cli's text output prints for the same
// options (the four rates and the ten report lines on the model's grid,
// then the markets ModelRunOptions asks for, priced from that grid).

// The block's head: the main window's odds and total water, and the page's
// choices and quotes as typed.
//   ["—— 模型计算 ——", "主胜 1.22  平局 5.35  客胜 12.29  总水 3.9",
//    "去水：比例  模型：泊松  ρ：不用", "大小球：无", "让球：-0.5 1.9 1.95"]
// and, when the quotes are typed or the prices shown in another format than
// 欧赔, "报价格式：港赔  显示格式：美式"; when offers are typed,
// "投注：小球 2.1  本金 100".
std::vector<std::string> ModelRunHeader(const ModelPageInputs& inputs, const ConversionRequest& request);

// The fitted expectations and ρ, the residual (model minus market) of each
// share of every market fitted to four places ("0.0000", "-0.0213"), and a note on any parameter that ended at a
// bound of the fit.
std::vector<std::string> ModelFitLines(const MarketModelResult& model);

// The whole block of a run, header first; a run that failed part way shows
// what it made before the failure.
std::vector<std::string> ModelRunBlock(const ModelPageInputs& inputs, const MatchRun& run);
