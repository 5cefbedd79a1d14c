#pragma once
// The pipe railing on the deck in the sectional elevation: posts 0.26 wide with a pointed top
// (0.885 high), evenly spaced at close to 1.48, and four rails (0.15, 0.35, 0.55 and 0.75 above
// the base) between neighbouring posts. From X1 to X2, or over the return walls as well (from
// X1 - ExtL to X2 + ExtR) when UptoReturn is not 0. Posts and rails take the layer's colour.
//
// The bays are L / 1.48 rounded (a half to the even neighbour), L being the distance between
// the left faces of the first and the last post. No bay (L up to 0.74) is a failure, shown in a
// message box ("Division by zero"); a negative L draws nothing and says nothing; more than
// kMaxRailingBays bays draws nothing and says why. Any other failure ends it with a message.

namespace pontivo::component_drawing {

inline constexpr double kMaxRailingBays = 100000;
inline constexpr const char* kMsgTooManyBays =
    "The railing would have more than 100000 bays: it is not drawn.";

void DrawRailing(int UptoReturn, double X1, double X2, float ExtL, float ExtR, double BaseY);

}  // namespace pontivo::component_drawing
