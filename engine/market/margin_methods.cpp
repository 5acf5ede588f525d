#include "engine/market/margin_methods.h"

#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

#include "engine/conversion_error.h"
#include "engine/number_text.h"

namespace {

constexpr std::string_view Names[] = {"proportional", "additive", "power", "odds-ratio", "shin"};

// Names the method and the odds, so a batch row's error says what to look at.
ConversionError NoAnswer(MarginMethod method, const std::vector<double>& odds, const char* why) {
  std::string text;
  for (double o : odds) text += (text.empty() ? "" : ", ") + FloatText(o);
  return ConversionError(ConversionErrorKind::InvalidOperation,
                         std::string(MarginMethodName(method)) + " margin removal of the odds " + text +
                             ": " + why);
}

std::vector<double> Reciprocals(MarginMethod method, const std::vector<double>& odds) {
  if (odds.size() < 2) throw NoAnswer(method, odds, "needs two odds or more");
  std::vector<double> q;
  q.reserve(odds.size());
  for (double o : odds) {
    if (!(o > 1) || !std::isfinite(o)) throw NoAnswer(method, odds, "every odds must be a number above 1");
    q.push_back(1 / o);
  }
  return q;
}

double Sum(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

// The root of a falling function of one parameter, to the last bit of a
// double, between bounds where it changes sign. Boost's TOMS 748 needs no
// derivative and takes about ten evaluations for these smooth sums.
template <class F>
double FallingRoot(F f, double low, double high) {
  const double fLow = f(low), fHigh = f(high);
  if (fLow == 0) return low;
  if (fHigh == 0) return high;
  std::uintmax_t iterations = 200;
  const auto [a, b] = boost::math::tools::toms748_solve(
      f, low, high, fLow, fHigh, boost::math::tools::eps_tolerance<double>(52), iterations);
  return std::abs(f(a)) <= std::abs(f(b)) ? a : b;
}

// Sum of q_i^k minus 1 falls from n − 1 at k = 0 to below 0 once the largest
// q_i^k is below 1/n.
std::vector<double> Power(const std::vector<double>& q) {
  const auto excess = [&](double k) {
    double s = 0;
    for (double x : q) s += std::pow(x, k);
    return s - 1;
  };
  const double largest = *std::max_element(q.begin(), q.end());
  const double high = std::log(1.0 / q.size()) / std::log(largest) + 1;
  const double k = FallingRoot(excess, 0, high);
  std::vector<double> p;
  for (double x : q) p.push_back(std::pow(x, k));
  return p;
}

// p_i(c) falls with c from 1 at c = 0 towards 0; the root lies where the sum
// is 1, which log c brackets within ±700 for any odds above 1.
std::vector<double> OddsRatio(const std::vector<double>& q) {
  const auto share = [](double x, double c) { return x / (c + x - c * x); };
  const auto excess = [&](double logC) {
    const double c = std::exp(logC);
    double s = 0;
    for (double x : q) s += share(x, c);
    return s - 1;
  };
  const double c = std::exp(FallingRoot(excess, -700, 700));
  std::vector<double> p;
  for (double x : q) p.push_back(share(x, c));
  return p;
}

// z is the share of insider money; the sum falls with z. Over-round (S > 1)
// puts the root in [0, 1), an under-round book in (−1, 0].
std::vector<double> Shin(MarginMethod method, const std::vector<double>& odds, const std::vector<double>& q) {
  const double total = Sum(q);
  const auto share = [&](double x, double z) {
    return (std::sqrt(z * z + 4 * (1 - z) * x * x / total) - z) / (2 * (1 - z));
  };
  const auto excess = [&](double z) {
    double s = 0;
    for (double x : q) s += share(x, z);
    return s - 1;
  };
  const double edge = 1 - std::numeric_limits<double>::epsilon();
  const double low = total >= 1 ? 0 : -edge, high = total >= 1 ? edge : 0;
  if (!(excess(low) >= 0 && excess(high) <= 0)) throw NoAnswer(method, odds, "no insider share z balances them");
  const double z = FallingRoot(excess, low, high);
  std::vector<double> p;
  for (double x : q) p.push_back(share(x, z));
  return p;
}

std::vector<double> Shares(MarginMethod method, const std::vector<double>& odds, const std::vector<double>& q) {
  const double total = Sum(q);
  std::vector<double> p;
  switch (method) {
    case MarginMethod::Proportional:
      for (double x : q) p.push_back(x / total);
      return p;
    case MarginMethod::Additive:
      for (double x : q) p.push_back(x - (total - 1) / q.size());
      return p;
    case MarginMethod::Power: return Power(q);
    case MarginMethod::OddsRatio: return OddsRatio(q);
    default: return Shin(method, odds, q);
  }
}

}  // namespace

std::string_view MarginMethodName(MarginMethod method) { return Names[static_cast<int>(method)]; }

std::optional<MarginMethod> MarginMethodNamed(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(Names)); ++i) {
    if (Names[i] == name) return static_cast<MarginMethod>(i);
  }
  return std::nullopt;
}

std::vector<double> RemoveMargin(MarginMethod method, const std::vector<double>& odds) {
  const std::vector<double> p = Shares(method, odds, Reciprocals(method, odds));
  for (double x : p) {
    if (!(x >= 0 && x <= 1)) throw NoAnswer(method, odds, "a probability would fall outside 0 to 1");
  }
  if (!(std::abs(Sum(p) - 1) < 1e-9)) throw NoAnswer(method, odds, "the method found no root");
  return p;
}
