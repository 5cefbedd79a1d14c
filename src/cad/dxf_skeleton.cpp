// The empty drawing every new document starts from: DXF R2000 in metres, with layer "0", the
// linetypes ByBlock, ByLayer and Continuous, text style and dimension style "Standard" (metre
// geometry, dimensions shown in millimetres), model and paper space with their layouts. It is
// read by the reader like any file, so a new document and one read from disk are written by the
// same code.
//
// Below, one group per line: the code, one blank, the value (which may be empty).

#include <string>
#include <string_view>

#include "cad/dxf.h"

namespace pontivo::cad {

namespace {

// Building a new drawing expands this compact text into DXF code and value lines, then parses the
// result, so an edit here reaches every new document. Handles are hexadecimal and run without gaps
// from 1 to 1C, the dimension style carrying its own under code 105; $HANDSEED holds the next free
// one, 1D, and must rise when an object is added. References must agree both ways: block record 12
// names layout 1B, which names 12 back, as 13 and 1C do. The $DIM header values repeat in the
// DIMSTYLE record, so change both. The adjacent literals join without a separator, hence the first
// ends in a newline.
constexpr std::string_view kSkeleton = R"(0 SECTION
2 HEADER
9 $ACADVER
1 AC1015
9 $ACADMAINTVER
70 6
9 $DWGCODEPAGE
3 ANSI_1252
9 $INSBASE
10 0.0
20 0.0
30 0.0
9 $EXTMIN
10 1e+20
20 1e+20
30 1e+20
9 $EXTMAX
10 -1e+20
20 -1e+20
30 -1e+20
9 $LIMMIN
10 0.0
20 0.0
9 $LIMMAX
10 420.0
20 297.0
9 $LTSCALE
40 1.0
9 $CELTSCALE
40 1.0
9 $TEXTSIZE
40 0.2
9 $TEXTSTYLE
7 Standard
9 $CLAYER
8 0
9 $CELTYPE
6 ByLayer
9 $CECOLOR
62 256
9 $DIMSTYLE
2 Standard
9 $DIMSCALE
40 1.0
9 $DIMASZ
40 0.1
9 $DIMEXO
40 0.05
9 $DIMEXE
40 0.1
9 $DIMTXT
40 0.15
9 $DIMGAP
40 0.05
9 $DIMLFAC
40 1000.0
9 $DIMDEC
70 0
9 $DIMZIN
70 8
9 $DIMTAD
70 1
9 $DIMTIH
70 0
9 $DIMTOH
70 0
9 $LUNITS
70 2
9 $LUPREC
70 3
9 $INSUNITS
70 6
9 $MEASUREMENT
70 1
9 $PDMODE
70 0
9 $PDSIZE
40 0.0
9 $HANDSEED
5 1D
0 ENDSEC
0 SECTION
2 CLASSES
0 ENDSEC
0 SECTION
2 TABLES
0 TABLE
2 VPORT
5 1
330 0
100 AcDbSymbolTable
70 1
0 VPORT
5 2
330 1
100 AcDbSymbolTableRecord
100 AcDbViewportTableRecord
2 *Active
70 0
10 0.0
20 0.0
11 1.0
21 1.0
12 0.0
22 0.0
13 0.0
23 0.0
14 0.5
24 0.5
15 0.5
25 0.5
16 0.0
26 0.0
36 1.0
17 0.0
27 0.0
37 0.0
40 10.0
41 1.5
42 50.0
43 0.0
44 0.0
50 0.0
51 0.0
71 0
72 100
73 1
74 3
75 0
76 0
77 0
78 0
0 ENDTAB
0 TABLE
2 LTYPE
5 3
330 0
100 AcDbSymbolTable
70 3
0 LTYPE
5 4
330 3
100 AcDbSymbolTableRecord
100 AcDbLinetypeTableRecord
2 ByBlock
70 0
3 
72 65
73 0
40 0.0
0 LTYPE
5 5
330 3
100 AcDbSymbolTableRecord
100 AcDbLinetypeTableRecord
2 ByLayer
70 0
3 
72 65
73 0
40 0.0
0 LTYPE
5 6
330 3
100 AcDbSymbolTableRecord
100 AcDbLinetypeTableRecord
2 Continuous
70 0
3 Solid line
72 65
73 0
40 0.0
0 ENDTAB
0 TABLE
2 LAYER
5 7
330 0
100 AcDbSymbolTable
70 1
0 LAYER
5 8
330 7
100 AcDbSymbolTableRecord
100 AcDbLayerTableRecord
2 0
70 0
62 7
6 Continuous
0 ENDTAB
0 TABLE
2 STYLE
5 9
330 0
100 AcDbSymbolTable
70 1
0 STYLE
5 A
330 9
100 AcDbSymbolTableRecord
100 AcDbTextStyleTableRecord
2 Standard
70 0
40 0.0
41 1.0
50 0.0
71 0
42 0.2
3 txt
4 
0 ENDTAB
0 TABLE
2 VIEW
5 B
330 0
100 AcDbSymbolTable
70 0
0 ENDTAB
0 TABLE
2 UCS
5 C
330 0
100 AcDbSymbolTable
70 0
0 ENDTAB
0 TABLE
2 APPID
5 D
330 0
100 AcDbSymbolTable
70 1
0 APPID
5 E
330 D
100 AcDbSymbolTableRecord
100 AcDbRegAppTableRecord
2 ACAD
70 0
0 ENDTAB
0 TABLE
2 DIMSTYLE
5 F
330 0
100 AcDbSymbolTable
70 1
100 AcDbDimStyleTable
0 DIMSTYLE
105 10
330 F
100 AcDbSymbolTableRecord
100 AcDbDimStyleTableRecord
2 Standard
70 0
40 1.0
41 0.1
42 0.05
44 0.1
140 0.15
147 0.05
144 1000.0
271 0
78 8
77 1
73 0
74 0
0 ENDTAB
0 TABLE
2 BLOCK_RECORD
5 11
330 0
100 AcDbSymbolTable
70 2
0 BLOCK_RECORD
5 12
330 11
100 AcDbSymbolTableRecord
100 AcDbBlockTableRecord
2 *Model_Space
340 1B
0 BLOCK_RECORD
5 13
330 11
100 AcDbSymbolTableRecord
100 AcDbBlockTableRecord
2 *Paper_Space
340 1C
0 ENDTAB
0 ENDSEC
0 SECTION
2 BLOCKS
0 BLOCK
5 14
330 12
100 AcDbEntity
8 0
100 AcDbBlockBegin
2 *Model_Space
70 0
10 0.0
20 0.0
30 0.0
3 *Model_Space
1 
0 ENDBLK
5 15
330 12
100 AcDbEntity
8 0
100 AcDbBlockEnd
0 BLOCK
5 16
330 13
100 AcDbEntity
67 1
8 0
100 AcDbBlockBegin
2 *Paper_Space
70 0
10 0.0
20 0.0
30 0.0
3 *Paper_Space
1 
0 ENDBLK
5 17
330 13
100 AcDbEntity
67 1
8 0
100 AcDbBlockEnd
0 ENDSEC
0 SECTION
2 ENTITIES
0 ENDSEC
0 SECTION
2 OBJECTS
0 DICTIONARY
5 18
330 0
100 AcDbDictionary
281 1
3 ACAD_GROUP
350 19
3 ACAD_LAYOUT
350 1A
0 DICTIONARY
5 19
330 18
100 AcDbDictionary
281 1
0 DICTIONARY
5 1A
330 18
100 AcDbDictionary
281 1
3 Layout1
350 1C
3 Model
350 1B
)"
                                       R"(0 LAYOUT
5 1B
330 1A
100 AcDbPlotSettings
1 
2 none_device
4 
6 
40 0.0
41 0.0
42 0.0
43 0.0
44 420.0
45 297.0
46 0.0
47 0.0
48 0.0
49 0.0
140 0.0
141 0.0
142 1.0
143 1.0
70 1024
72 1
73 0
74 5
7 
75 16
147 1.0
148 0.0
149 0.0
100 AcDbLayout
1 Model
70 1
71 0
10 0.0
20 0.0
11 420.0
21 297.0
12 0.0
22 0.0
32 0.0
14 1e+20
24 1e+20
34 1e+20
15 -1e+20
25 -1e+20
35 -1e+20
146 0.0
13 0.0
23 0.0
33 0.0
16 1.0
26 0.0
36 0.0
17 0.0
27 1.0
37 0.0
76 1
330 12
0 LAYOUT
5 1C
330 1A
100 AcDbPlotSettings
1 
2 none_device
4 
6 
40 0.0
41 0.0
42 0.0
43 0.0
44 420.0
45 297.0
46 0.0
47 0.0
48 0.0
49 0.0
140 0.0
141 0.0
142 1.0
143 1.0
70 0
72 1
73 0
74 5
7 
75 16
147 1.0
148 0.0
149 0.0
100 AcDbLayout
1 Layout1
70 1
71 1
10 0.0
20 0.0
11 420.0
21 297.0
12 0.0
22 0.0
32 0.0
14 1e+20
24 1e+20
34 1e+20
15 -1e+20
25 -1e+20
35 -1e+20
146 0.0
13 0.0
23 0.0
33 0.0
16 1.0
26 0.0
36 0.0
17 0.0
27 1.0
37 0.0
76 1
330 13
0 ENDSEC
0 EOF
)";

// The skeleton as DXF text: each "code value" line becomes the code line and the value line.
std::string SkeletonDxf() {
  std::string out;
  std::size_t pos = 0;
  // Each pass handles one group, in the order written, since DXF gives a group its meaning by what
  // precedes it.
  while (pos < kSkeleton.size()) {
    std::size_t end = kSkeleton.find('\n', pos);
    // A last line without a newline runs to the end of the text; pos then becomes size + 1, which
    // still ends the loop.
    if (end == std::string_view::npos) end = kSkeleton.size();
    const std::string_view line = kSkeleton.substr(pos, end - pos);
    pos = end + 1;
    // An empty line has no group code. Passing it on would write a blank code line and put a stray
    // pair into the stream.
    if (line.empty()) continue;
    // Only the first blank separates, so "3 Solid line" gives code 3 and the value "Solid line"
    // with its inner blank kept.
    const std::size_t blank = line.find(' ');
    std::string code(line.substr(0, blank));
    // Codes are right-aligned to three characters, the customary DXF layout: "0" becomes two
    // blanks and 0, "70" gets one blank, and "105" stays as it is.
    if (code.size() < 3) code.insert(0, 3 - code.size(), ' ');
    out += code;
    out += "\r\n";
    // A value may be empty, as in the group 3 of ByBlock. Should an editor strip the trailing
    // blank, the find above fails, the whole line is the code and the value is still empty.
    if (blank != std::string_view::npos) out += line.substr(blank + 1);
    // Written even after an empty value, because a reader takes lines in pairs; one line short and
    // every later value would be read as a code.
    out += "\r\n";
  }
  return out;
}

}  // namespace

// The text is expanded and parsed anew on each call, and the caller owns the result. The string is
// a temporary that ends with this statement, so the Drawing must not keep views into it.
std::unique_ptr<Drawing> NewDrawing() { return ReadDxf(SkeletonDxf()); }

}  // namespace pontivo::cad
