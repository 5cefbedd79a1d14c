#pragma once
// The fixed text blocks of the general arrangement drawing: the hydraulics table (values from
// the design window), the material table and the eighteen general notes.
//
// Both tables are table entities of 4 columns (widths 0.7, 3.7, 2.7 and 3.7, row height 0.5)
// in the model space of gCadDoc, their upper left corner at (X, Y, 0); row 0 is the title, row
// 1 the headings. The notes are one-line texts of height 0.2, each 0.38 below the one before,
// the first 0.38 below gInsPt, which they move down with them; X and Y do not place them.

#include <array>

namespace pontivo::component_drawing {

inline constexpr std::array<double, 4> kTableColumnWidths = {0.7, 3.7, 2.7, 3.7};
inline constexpr double kTableRowHeight = 0.5;
inline constexpr double kNoteSpacing = 0.38;

// The material table's title cell: the two characters backslash and n stay in the cell text,
// where the table shows them as a line break.
inline constexpr const char* kMaterialTitle =
    "MATERIAL TABLE\\nNote :- Type plans are used for estimation purpose only (Valid only for "
    "right span i.e. zero degree skew.)";

// Item of work, description and type of drawing of the material table's rows 2 to 10.
struct MaterialRow {
  const char* item;
  const char* description;
  const char* drawing;
};
inline constexpr MaterialRow kMaterialRows[] = {
    {"Wearing Coat", "Bituminus wearing Coat of (0.075)", ""},
    {"Parapet/Kerb", "Pipe Railing with Discontinuous Kerbs in M20", "DRG.NO BR.-II/2002-064"},
    {"Solid Slab", "R.C.C.M-25 WITH TMT BARS", "DRG.NO BR.-II/2002-022"},
    {"Bearing", "TAR PAPER BEARING", "DRG.NO BR.-II/2002-066"},
    {"Expansion Joint", "PRE MOULDED BITUMINOUS PAD", "DRG.NO BR.-II/2002-066"},
    {"Abutments/Pier", "PCC M-15 WITH SKIN REINFORCEMENT T 5 Kg/Sq.m.", "DRG.NO BR.-NGP/2002-054"},
    {"Abutment Cap/Dirt Wall", "RCC M-20 WITH TMT BARS", "DRG.NO BR.-NGP/2002-057"},
    {"Flexible Material", "900 mm Thick", "Plate No. 7.04"},
    {"Solid Returns", "PCC M-15 WITH SKIN REINFORCEMENT", "DRG.NO BR.-NGP/2002-058"},
};

// The general notes in order; the blanks belong to the texts.
inline constexpr const char* kGeneralNotes[] = {
    "1] ALL DIAMENSION ARE IN mm UNLESS OTHERWISE SPECIFIED. ",
    "2] GRADE R.C.C CONCRETE : M20 & M25 AND M30 FOR WEARING COARSE. ",
    "3] GRADE OF STEEL : Fe.415/500 ",
    "4] EXPOSURE CONDITION : MODARATE. ",
    "5] TEMERATURE CONDITION : SEVERE. ",
    "6] CLEAR ROAD WAY WIDTH IS 5.50m FOR INTERMIDATE LANE. ",
    "7] TWO LANE OF CLASS A OR ONE OF IRC 70R PRODUCING WORST EFFECT ARE  CONSIDERED FOR DESIGN. ",
    "8] FILLING BEHIND ABUTMENT SHALL BE AS PER GOVT. OF INDIA  CIRCULAR NO.9(3) 68   DATED 17-08-1971 AND ANNEXURE IV OF IRC 78. ",
    "9] ADQUATE WEEP HOLES SHALL BE PROVIDED IN THE ABUTMENT RIDING RETURN &   SOLID RETURN AT A SPACING NOT MORE THJAN 1000mm C/C HORIZONTALLY & 1000mm. C/C    VERTICALLY. THE WEEP HOLES SHALL BE REGULARLY STAGGERED. ",
    "10] RUBBLE PITCHING SHALL BE DONE ON BOTH SIDES OF APPROCHES IN THE FLOOD ZONE   UPTO R.L. :- ",
    "11] ANGLE OF SKEW IS 0. HOWEVER THE PIERS & ABUTMENTS SHALL BE ORIENTED PARRALEL TO FLOW DIRECTION. ",
    "12] CLEAR COVER OF 40mm SHALL BE PROVIDED TO MAIN REINFORCEMENT. ",
    "13] THE DESIGN CALCULATIONS ARE BASED ON THE ASSUMPTION THAT THE  ANGLE OF INTERTNAL FRICTION OF THE FILL IS 30  AND DENSITYU 1.80TON/Cu.m ",
    "14] IF FULL LENGTH BARS ARE NOT AVAILABLE, JOINTS HAVE TO BE OVERLAPED AS PER  IRC CLAUSE NO.304.6 OF IRC 21. ",
    "15] THE GRADE OF CONCRTE FOR ABUTMEN/PIER SHALL BE OF M15. SKIN REINFORCE @ 5.0Kg/Sq.m. SHALL BE PROVIDED IN EACH DIRECTION FOR ABUTMENT/PIER. ",
    "16] FOR SKEW BRIDGES MORE THAN 20 DEGREE SEPRATE DESIGN OF ABUTMENT, PIER, AND SLAB SHALL BE DONE FROM COMPENTENT AUTHORITY. ",
    "17] SAFE BEARING CAPACITY OF FOUNDATION STRATE SHALL NOT BE LESS THAN 60T/Sqm. ",
    "18] ANNULAR FILLING IN PCC M-10 SHALL BE PROVIDED AROUND ABUTMENT UPTO ROCK TOP.",
};

// The hydraulics table (13 rows) from the design window's inputs and results. No error trap of
// its own: a failure ends it and passes to the caller.
void HydTable(double X, double Y);

// The material table (11 rows). A failure ends it and is shown in a message box.
void MatTable(double X, double Y);

// Width and height of the hydraulics table and of the material table as the drawing of the link
// writes them (their rows grow to hold their texts), before they are drawn. Raises 91 without a
// drawing.
std::array<double, 2> HydraulicsTableSize();
std::array<double, 2> MaterialTableSize();

// The general notes below gInsPt, which is left 18 x 0.38 lower. A failure ends it and is shown
// in a message box.
void GenNotes(double X, double Y);

}  // namespace pontivo::component_drawing
