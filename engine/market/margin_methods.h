#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/market_model_result.h"

// Ways to take the bookmaker's margin out of a set of decimal odds o_i, with
// q_i = 1/o_i and S = Σ q_i over the n outcomes of one market. They differ in
// how the margin is spread: proportional scales every q_i alike, additive
// takes an equal slice from each, and power, odds-ratio and Shin take more from
// the long shots, which is where bookmakers load their margin. The market
// model uses them on the 1X2 odds and on each two-way market; the window's own
// run keeps its proportional removal in margin_removal.h, bit for bit. The
// enum MarginMethod names them (engine/market_model_result.h).

// "proportional", "additive", "power", "odds-ratio", "shin".
std::string_view MarginMethodName(MarginMethod method);
// The method of a name as MarginMethodName writes it; empty for any other text.
std::optional<MarginMethod> MarginMethodNamed(std::string_view name);

// The margin-free probabilities of the outcomes, in the order of `odds`:
//   proportional  p_i = q_i / S
//   additive      p_i = q_i − (S − 1)/n
//   power         p_i = q_i^k,                        k with Σ p_i = 1
//   odds-ratio    p_i = q_i / (c + q_i − c·q_i),      c with Σ p_i = 1
//   shin          p_i = (√(z² + 4(1 − z)·q_i²/S) − z) / (2(1 − z)),  z in [0, 1) with Σ p_i = 1
// The roots are solved to full double precision; where a method could have
// more than one, the answer is the one nearest no margin (Shin: the first z
// from 0).
//   proportional {1.8, 2}  -> {10/19, 9/19}
//   additive     {1.8, 2}  -> {19/36, 17/36}
//   power        {1/√0.6, 1/√0.4}  -> {0.6, 0.4}   (k = 2)
//   shin         {1.03, 17, 41}    -> {0.9447, 0.0431, 0.0122} to 4 digits
//   additive     {1.1, 6, 50}      -> fails: the long shot would get a share below 0
//   shin         {2.1, 2.1}        -> fails: an under-round book
// Throws ConversionError (InvalidOperation) naming the method and the odds
// when an odds is not a number above 1, when the method has no root for these
// odds (Shin on an under-round book, Σ q_i < 1, among them) or its solver
// gives up, or when it would give a probability below 0; never returns a set
// of probabilities that is not one.
std::vector<double> RemoveMargin(MarginMethod method, const std::vector<double>& odds);

