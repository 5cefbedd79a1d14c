#include "design_input/hgrade.h"

#include <cmath>

#include "app/num_helper.h"
#include "platform/vb/number.h"
#include "platform/vb/text.h"

namespace pontivo::design_input {

GradeResult CalculateGrade(const std::vector<GradientRow>& rows, const app::NumHelper& num) {
  GradeResult result;
  double sum = 0;
  for (const GradientRow& row : rows) {
    // A row still waiting for its levels (Enter after the last row adds one with its distances
    // only) has no slope yet: it shows nothing and stays out of the mean.
    if (vb::Trim(row[2]).empty() || vb::Trim(row[4]).empty()) {
      result.rows.emplace_back();
      continue;
    }
    const double up = vb::Val(row[1]);
    const double up_level = vb::Val(row[2]);
    const double down = vb::Val(row[3]);
    const double down_level = vb::Val(row[4]);
    GradeRow out;
    out.diff = num.FmtC(vb::CSng(std::fabs(up_level - down_level)));
    const double distance = up + down;
    if (distance != 0) {
      const double slope = std::fabs((up_level - down_level) / distance);
      out.slope = vb::Format(slope, "#0.0000");
      sum += slope;
      ++result.counted;
    } else {
      out.slope = std::string(1, '0');  // (not = "0": g++ 12 warns falsely on that)
    }
    result.rows.push_back(std::move(out));
  }
  result.average = result.counted > 0 ? sum / result.counted : 0.0;
  result.average_text = vb::Format(result.average, "#0.0000");
  // N comes from the mean as shown, so that 1 : N and the slope on the screen agree.
  const double shown = vb::Val(result.average_text);
  result.grade_text = shown == 0 ? "0" : num.FmtC(vb::CSng(1.0 / shown));
  return result;
}

std::string GradeWarning(double n) {
  if (n < kSteepGrade) return kSteepMessage;
  if (n > kFlatGrade) return kFlatMessage;
  return {};
}

}  // namespace pontivo::design_input
