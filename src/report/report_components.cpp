// The structural components the Calculate run chose: the box-cell reference or the two
// abutments, the return walls (PCC walls with batters or RCC retaining walls) and, for a slab
// bridge of more than one span, the pier.
#include <string>

#include "platform/vb/number.h"
#include "report/detail/report_context.h"

namespace pontivo::report::detail {

namespace {

// The offset of a return wall's back face: 0.4 m for a wall more than 5 m above its footing.
std::string BackOffset(const ReportContext& c, int height_label) {
  // A height of exactly 5 still gives 0.3, and so does an empty label, which Val reads as 0; 5.2
  // gives 0.4.
  const float offset = vb::Val(c.f.Lbl("lblRRL", height_label).Caption()) > 5 ? 0.4F : 0.3F;
  return vb::CStr(offset);
}

// Passes a caption through a number before formatting it, so the report shows the layout of FmtB
// and not the label's own; a caption without a leading number comes out as zero. The default index
// is for labels that are not part of a control array.
std::string ValueB(const ReportContext& c, const char* label, int index = formkit::kNoIndex) {
  return c.FmtB(vb::CSng(vb::Val(c.f.Lbl(label, index).Caption())));
}

// Both abutments are printed from the same labels, so the two blocks carry equal values;
// batter_gap changes only the blanks before "1:". The lane text comes from LaneText ready for RTF
// and must not be escaped again. Each line starts with its own \par, so the caller's heading needs
// no line end.
void WriteAbutment(ReportContext& c, const std::string& lane, const char* batter_gap) {
  std::string& o = c.out;
  o += "\\par         Lane                \\tab : " + lane;
  o += "\\par         Strata of foundation    \\tab : " + RtfEsc(c.f.Cbo("cboStrata").Text()) +
       " Strata";
  o += "\\par         Height                  \\tab : " + c.Cap("lblAHeight") +
       "  Height from foundation level to bottom of cap";
  o += std::string("\\par         Batter          Front   \\tab :") + batter_gap +
       "1:" + c.Cap("lblAFB");
  o += std::string("\\par                         Back    \\tab :") + batter_gap +
       "1:" + c.Cap("lblABB");
  o += "\\par         Foundation Depth        \\tab : ";
  o += "\\par         Top Width               \\tab : " + c.Cap("lblATW");
}

// The two indexes select the wall: height_box picks the entered height in txtRW, and height_label
// picks the lblRRL caption that decides the back offset. The front batter, the front offset and
// the back batter label are the same for both sides. A caller must pass the two indexes of one
// side together, 2 with 7 for the left and 3 with 8 for the right.
void WritePccWall(ReportContext& c, const char* side, int height_box, int height_label) {
  std::string& o = c.out;
  o += std::string("\\par     Return Wall ") + side + " Side";
  o += std::string(kParPlain) + "        Height              \\tab : " + c.Txt("txtRW", height_box);
  o += "\\par         Batter      Front   \\tab : 1:4";
  o += "\\par                     Back    \\tab : " + c.Cap("lblRRL", 10);
  o += "\\par         Offset      Front   \\tab : 0.3";
  o += "\\par                     Back    \\tab : " + BackOffset(c, height_label);
}

// Only the heading depends on the side; height and widths come from the same three lblRetvl
// entries, so both walls print alike.
void WriteRccWall(ReportContext& c, const char* side) {
  std::string& o = c.out;
  o += std::string("\\par     Return Wall ") + side + " Side";
  o += std::string(kParPlain) + "        Height             \\tab : " + ValueB(c, "lblRetvl", 0);
  o += "\\par         Width       Top    \\tab : " + ValueB(c, "lblRetvl", 8);
  o += "\\par                     Bottom \\tab : " + ValueB(c, "lblRetvl", 4);
}

}  // namespace

// Appends the component sections in a fixed order: box cell or abutments, return walls, then
// perhaps a pier. The return walls are written for both kinds of bridge, while the pier depends on
// the first choice as well as on the span count.
void WriteComponents(ReportContext& c) {
  auto& f = c.f;
  std::string& o = c.out;
  // Any value other than 0 counts as a box cell here, as in WriteDecision, so both sections
  // describe the same kind of bridge.
  const bool box_cell = f.Chk("chkBoxCell").Value() != 0;
  // Worked out once because both the abutments and the pier print it.
  const std::string lane = LaneText(c);
  if (box_cell) {
    o += "\\par " + std::string(kKeepNext) + "\\b DESIGN OF RCC BOX CELL  \\b0  \\par ";
    o += std::string(kParPlain) +
         "   Reference Drawing :- STANDARD DESIGN DRAWINGS FOR ROAD BRIDGES HAVING LENGTH "
         "UPTO 30M. \\par ";
    o += "\\par    Reference Drawing No. :- DC-BR/TP-2023/BOX/GN/142-1/1 (Page 157) \\par ";
  } else {
    o += "\\par " + std::string(kKeepNext) + "\\b  DESIGN OF ABUTMENT     \\par \\b0 ";
    o += std::string(kParPlain) +
         "   Reference Drawing :- Design Circle Drawing in book named Standard Plans For Road "
         "Bridges Vol - I \\par ";
    o += "\\par      Abutment Left Side";
    WriteAbutment(c, lane, "  ");
    o += "\\par      \\par      ";
    o += "\\par      Abutment Right Side";
    WriteAbutment(c, lane, " ");
    o += "\\par      \\par      ";
  }

  // The second button of optRet selects PCC walls; whenever it is off, the RCC block is written,
  // so one of the two always appears.
  if (f.Opt("optRet", 1).Value()) {
    o += "\\par " + std::string(kKeepNext) + "\\b DESIGN OF RETURN WALLS\\b0 ";
    WritePccWall(c, "Left", 2, 7);
    o += "\\par      ";
    WritePccWall(c, "Right", 3, 8);
  } else {
    o += "\\par " + std::string(kKeepNext) + "\\b DESIGN OF RCC RETAINING WALLS\\b0 ";
    WriteRccWall(c, "Left");
    o += "\\par      ";
    WriteRccWall(c, "Right");
  }
  o += "\\par      ";

  // A single span has no pier between abutments. With "3" in txtNos(1) the section is written;
  // with "1" or an empty box, read as 0, it is left out.
  if (!box_cell && vb::Val(f.Txt("txtNos", 1).Text()) > 1) {
    o += "\\par " + std::string(kKeepNext) + "\\b  DESIGN OF PIER \\par \\b0 ";
    o += std::string(kParPlain) +
         "   Reference Drawing :- Design Circle Drawing in book named Standard Plans For "
         "Road Bridges Vol-I";
    o += "\\par      ";
    o += "\\par         Lane                    : " + lane;
    // The strata is free combo text, so it is escaped: a brace or backslash in it would otherwise
    // be read as RTF markup.
    o += "\\par         Strata of foundation    : " + RtfEsc(f.Cbo("cboStrata").Text()) + " Strata";
    o += "\\par         Span                    : " + c.Txt("txtSpanDist") + " m.";
    o += "\\par         Pier Top R.L.           : " + c.Cap("lblPRL", 1) + " m.";
    o += "\\par         Foundation R.L.         : " + c.Cap("lblPRL", 4);
    o += "\\par         Height                  : " + c.Cap("lblPHeight") +
         "  Height from foundation level to bottom of cap";
    o += "\\par         Nearest height          : " + c.Cap("lblHgt");
    o += "\\par         Velocity at RTL VR      : " + c.Cap("lblVRTL");
    o += "\\par         Nearest VR              : " + c.Cap("lblVel");
    o += "\\par         Top Width               : " + ValueB(c, "lblPTW");
    o += "\\par         Batter                  : 1:" + c.Cap("lblPBatter");
    // The foundation sizes are printed only while the first optRaft button is on; otherwise the
    // pier block ends at the batter.
    if (f.Opt("optRaft", 0).Value()) {
      o += "\\par         Foundation Length       : " + ValueB(c, "lblPFLen");
      o += "\\par         Foundation Width        : " + ValueB(c, "lblPFWid");
      o += "\\par         Foundation Depth        : " + ValueB(c, "lblPFDep");
    }
    // Leaves space before the text that WriteObstruction appends next.
    o += "\\par         \\par         ";
  }
}

}  // namespace pontivo::report::detail
