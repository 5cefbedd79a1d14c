#!/usr/bin/python3
"""The outside reader of the drawing tests: ezdxf reads, audits, makes, compares and renders
DXF files for the C++ tests, which parse what this prints.

    ezdxf_check.py audit FILE              "errors N fixes M", then one line per finding
    ezdxf_check.py dump FILE               one line per model-space entity, "TYPE|key=value|..."
    ezdxf_check.py tables FILE             layers, linetypes, styles, dimension styles, blocks
    ezdxf_check.py make-foreign FILE VER   a drawing with what the program does not model
    ezdxf_check.py compare ORIG SAVED      "same", or one line per difference
    ezdxf_check.py render FILE PNG         the model space drawn by ezdxf's drawing add-on:
                                           "rendered N primitives"; the PNG itself (through
                                           matplotlib) only when PONTIVO_RENDER_DRAWINGS=1
    ezdxf_check.py render FILE PNG X0 Y0 X1 Y1   only the window from (X0, Y0) to (X1, Y1)
    ezdxf_check.py render-png FILE PNG [X0 Y0 X1 Y1]   the PNG always (a test that checks it)
    ezdxf_check.py header FILE VAR         the value of one header variable ("$CLAYER")
    ezdxf_check.py add-line FILE LAYER X1 Y1 X2 Y2
                                           a line added and saved, as a CAD program would;
                                           prints its handle

    ezdxf_check.py text-fit FILE [X0 Y0 X1 Y1]
                                           the paragraph texts of the model space and the cells
                                           of the tables as a CAD program that does not wrap
                                           paragraph texts shows them: "checked N cells M
                                           paragraphs", then one line per finding: a line
                                           longer than its text's width by the estimate, a cell
                                           text outside its cell, a paragraph text outside the
                                           window (X0, Y0) to (X1, Y1)

    ezdxf_check.py cell-fonts FILE         each table cell's text measured with the font of its
                                           text style as ezdxf draws it: "CELL|text|lines=N|
                                           height=H|measured=W|room=R", W the widest line, R
                                           the width between the cell's column lines

    ezdxf_check.py ping                    "ezdxf VERSION": it is installed
    ezdxf_check.py serve                   reads commands from stdin, one a line, their
                                           arguments separated by tabs; answers each with
                                           "\x01STATUS LENGTH\n" and LENGTH bytes of output, so
                                           that one process reads every drawing of a test

Exit status 0 when the command ran; 2 when ezdxf (or matplotlib for a PNG) is missing.
"""

import io
import math
import os
import sys

try:
    import ezdxf
    from ezdxf.lldxf.encoding import decode_dxf_unicode
except ImportError:
    print("ezdxf missing")
    sys.exit(2)


def num(v):
    return repr(float(v))


def text(s):
    return decode_dxf_unicode(s).replace("|", "\\x7c")


def entity_line(e):
    d = e.dxf
    f = [e.dxftype(), "layer=" + d.layer, "color=%d" % d.get("color", 256),
         "linetype=" + d.get("linetype", "ByLayer")]
    t = e.dxftype()
    if t == "LWPOLYLINE":
        f.append("closed=%d" % (1 if e.closed else 0))
        f.append("n=%d" % len(e))
        f.append("v=" + ";".join("%s,%s,%s" % (num(x), num(y), num(b))
                                 for x, y, s, w, b in e.get_points("xyseb")))
    elif t == "LINE":
        f.append("start=%s,%s" % (num(d.start.x), num(d.start.y)))
        f.append("end=%s,%s" % (num(d.end.x), num(d.end.y)))
    elif t == "TEXT":
        f.append("text=" + text(d.text))
        f.append("insert=%s,%s" % (num(d.insert.x), num(d.insert.y)))
        f.append("height=" + num(d.height))
        f.append("rotation=" + num(d.get("rotation", 0)))
        f.append("width=" + num(d.get("width", 1)))
        f.append("style=" + d.get("style", "Standard"))
    elif t == "MTEXT":
        f.append("text=" + text(e.plain_text()).replace("\n", "\\n"))
        f.append("insert=%s,%s" % (num(d.insert.x), num(d.insert.y)))
        f.append("height=" + num(d.char_height))
        f.append("width=" + num(d.get("width", 0)))
        f.append("rotation=" + num(e.get_rotation()))
    elif t == "DIMENSION":
        f.append("dimtype=%d" % (d.dimtype & 15))
        f.append("p1=%s,%s" % (num(d.defpoint2.x), num(d.defpoint2.y)))
        f.append("p2=%s,%s" % (num(d.defpoint3.x), num(d.defpoint3.y)))
        f.append("textpos=%s,%s" % (num(d.text_midpoint.x), num(d.text_midpoint.y)))
        f.append("measurement=" + num(e.get_measurement()))
        block = e.get_geometry_block()
        kinds = sorted(x.dxftype() for x in block) if block is not None else []
        f.append("block=" + ",".join(kinds))
        colors = sorted({x.dxf.get("color", 256) for x in block}) if block is not None else []
        f.append("blockcolors=" + ",".join(str(c) for c in colors))
        mt = [x for x in block if x.dxftype() == "MTEXT"] if block is not None else []
        f.append("shown=" + (mt[0].plain_text() if mt else ""))
        if mt:
            f.append("shownat=%s,%s" % (num(mt[0].dxf.insert.x), num(mt[0].dxf.insert.y)))
            f.append("shownheight=" + num(mt[0].dxf.char_height))
            f.append("shownrotation=" + num(mt[0].get_rotation()))
    elif t == "INSERT":
        f.append("name=" + d.name)
        f.append("insert=%s,%s" % (num(d.insert.x), num(d.insert.y)))
        f.append("scale=%s,%s,%s" % (num(d.xscale), num(d.yscale), num(d.zscale)))
        f.append("rotation=" + num(d.get("rotation", 0)))
        block = e.doc.blocks.get(d.name)
        texts = []
        lines = 0
        xs, ys = [], []
        for x in block:
            if x.dxftype() == "MTEXT":
                texts.append(text(x.plain_text()).replace("\n", "\\n"))
            elif x.dxftype() == "TEXT":
                texts.append(text(x.dxf.text))
            elif x.dxftype() in ("LINE", "LWPOLYLINE"):
                lines += 1
                pts = ([x.dxf.start, x.dxf.end] if x.dxftype() == "LINE"
                       else list(x.get_points("xy")))
                xs += [p[0] for p in pts]
                ys += [p[1] for p in pts]
        f.append("lines=%d" % lines)
        f.append("texts=" + "~".join(texts))
        # The box of the block's lines where the reference puts them (not turned).
        if xs:
            sx, sy = d.xscale, d.yscale
            bx = sorted([d.insert.x + sx * min(xs), d.insert.x + sx * max(xs)])
            by = sorted([d.insert.y + sy * min(ys), d.insert.y + sy * max(ys)])
            f.append("box=%s,%s,%s,%s" % (num(bx[0]), num(by[0]), num(bx[1]), num(by[1])))
    elif t == "POINT":
        f.append("location=%s,%s" % (num(d.location.x), num(d.location.y)))
    return "|".join(f)


def cmd_audit(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print("errors %d fixes %d" % (len(auditor.errors), len(auditor.fixes)))
    for e in auditor.errors:
        print("error: %s" % e.message)
    for e in auditor.fixes:
        print("fix: %s" % e.message)


def cmd_dump(path):
    doc = ezdxf.readfile(path)
    print("version=%s encoding=%s" % (doc.dxfversion, doc.encoding))
    for e in doc.modelspace():
        print(entity_line(e))


def cmd_tables(path):
    doc = ezdxf.readfile(path)
    h = doc.header
    print("TEXTSIZE=%s INSUNITS=%s LTSCALE=%s" % (num(h.get("$TEXTSIZE", 0)),
                                                    h.get("$INSUNITS", 0), num(h.get("$LTSCALE", 1))))
    for l in doc.layers:
        print("LAYER|%s|color=%d|on=%d|linetype=%s" % (l.dxf.name, l.color, 1 if l.is_on() else 0,
                                                       l.dxf.linetype))
    for lt in doc.linetypes:
        pattern = lt.pattern_tags.tags if hasattr(lt, "pattern_tags") else None
        dashes = [t.value for t in pattern if t.code == 49] if pattern else []
        print("LTYPE|%s|%s" % (lt.dxf.name, ",".join(num(v) for v in dashes)))
    for s in doc.styles:
        print("STYLE|%s|font=%s" % (s.dxf.name, s.dxf.get("font", "")))
    for s in doc.dimstyles:
        print("DIMSTYLE|%s|dimlfac=%s|dimdec=%s|dimtxt=%s" % (
            s.dxf.name, num(s.dxf.get("dimlfac", 1)), s.dxf.get("dimdec", 4),
            num(s.dxf.get("dimtxt", 0))))
    for b in doc.blocks:
        if b.name.startswith("*"):
            continue
        base = b.block.dxf.base_point
        kinds = {}
        layers = set()
        colors = set()
        for e in b:
            kinds[e.dxftype()] = kinds.get(e.dxftype(), 0) + 1
            layers.add(e.dxf.layer)
            colors.add(e.dxf.get("color", 256))
        xs, ys = [], []
        for e in b:
            if e.dxftype() == "LINE":
                xs += [e.dxf.start.x, e.dxf.end.x]
                ys += [e.dxf.start.y, e.dxf.end.y]
            elif e.dxftype() == "LWPOLYLINE":
                for x, y in e.get_points("xy"):
                    xs.append(x)
                    ys.append(y)
        box = "%s,%s,%s,%s" % (num(min(xs)), num(min(ys)), num(max(xs)), num(max(ys))) if xs else ""
        print("BLOCK|%s|base=%s,%s|entities=%s|layers=%s|colors=%s|box=%s" % (
            b.name, num(base.x), num(base.y),
            ",".join("%s:%d" % kv for kv in sorted(kinds.items())),
            ",".join(sorted(layers)), ",".join(str(c) for c in sorted(colors)), box))


def cmd_make_foreign(path, version):
    doc = ezdxf.new(version, setup=True)
    doc.appids.new("PONTIVO_TEST")
    msp = doc.modelspace()
    doc.layers.add("Survey", color=5)
    spline = msp.add_spline([(0, 0), (2, 3), (5, 1), (8, 4)], dxfattribs={"layer": "Survey"})
    spline.set_xdata("PONTIVO_TEST", [(1000, "kept xdata"), (1040, 2.5), (1070, 7)])
    hatch = msp.add_hatch(color=4)
    hatch.paths.add_polyline_path([(0, 0), (4, 0), (4, 2), (0, 2)], is_closed=True)
    msp.add_circle((10, 10), 3, dxfattribs={"color": 6})
    msp.add_text("Bestandsplan \u00e4\u00f6\u00fc \u03a9", dxfattribs={"height": 0.5, "insert": (1, 8)})
    xrec = doc.objects.add_xrecord(doc.rootdict.dxf.handle)
    xrec.reset([(1, "kept record"), (40, 3.25), (90, 42)])
    doc.rootdict["PONTIVO_XREC"] = xrec
    layout = doc.layouts.new("Sheet 2")
    layout.add_line((0, 0), (100, 50))
    layout.add_text("on another layout", dxfattribs={"height": 2.5})
    blk = doc.blocks.new("Survey mark")
    blk.add_circle((0, 0), 0.5)
    msp.add_blockref("Survey mark", (12, 2))
    doc.saveas(path)


def snapshot(doc):
    """What must survive: every entity of every layout and block, every object, by handle."""
    snap = {}
    for layout in doc.layouts:
        for e in layout:
            snap[e.dxf.handle] = describe(e)
    for b in doc.blocks:
        for e in b:
            snap[e.dxf.handle] = describe(e)
    for o in doc.objects:
        snap[o.dxf.handle] = describe(o)
    return snap


def describe(e):
    attribs = {k: (tuple(v) if hasattr(v, "__iter__") and not isinstance(v, str) else v)
               for k, v in e.dxf.all_existing_dxf_attribs().items()}
    xdata = []
    if e.xdata is not None:
        for app in e.xdata.data:
            xdata.append((app, [(t.code, t.value) for t in e.xdata.get(app)]))
    extra = None
    if e.dxftype() == "XRECORD":
        extra = [(t.code, t.value) for t in e.tags]
    elif e.dxftype() == "SPLINE":
        extra = [tuple(p) for p in e.control_points]
    elif e.dxftype() == "HATCH":
        extra = [tuple(v) for p in e.paths for v in getattr(p, "vertices", [])]
    elif e.dxftype() == "LAYOUT":
        attribs.pop("block_record_handle", None)
    return (e.dxftype(), sorted(attribs.items(), key=lambda kv: kv[0]), xdata, extra)


def cmd_compare(orig, saved):
    a = snapshot(ezdxf.readfile(orig))
    b = snapshot(ezdxf.readfile(saved))
    problems = []
    for handle, desc in a.items():
        if handle not in b:
            problems.append("missing %s %s" % (handle, desc[0]))
        elif b[handle] != desc:
            problems.append("changed %s %s: %s -> %s" % (handle, desc[0], desc, b[handle]))
    print("same" if not problems else "\n".join(problems))


def render_requested():
    return os.environ.get("PONTIVO_RENDER_DRAWINGS", "") not in ("", "0")


def cmd_render(path, png, window=None, always=False):
    import logging
    logging.disable(logging.WARNING)
    if not always and not render_requested():
        # The drawing add-on's front end still reads every entity and turns it into lines,
        # polygons and texts; only the rasterising of the PNG, which is for looking at, is left
        # out.
        from ezdxf.addons.drawing import Frontend, RenderContext
        from ezdxf.addons.drawing.debug_backend import BasicBackend
        doc = ezdxf.readfile(path)
        backend = BasicBackend()
        Frontend(RenderContext(doc), backend).draw_layout(doc.modelspace())
        print("rendered %d primitives (the PNG only with PONTIVO_RENDER_DRAWINGS=1)"
              % len(backend.collector))
        return
    try:
        import matplotlib
        matplotlib.use("Agg")
        from ezdxf.addons.drawing import matplotlib as draw
    except ImportError:
        print("matplotlib missing")
        sys.exit(2)
    doc = ezdxf.readfile(path)
    if window is None:
        draw.qsave(doc.modelspace(), png, bg="#FFFFFF", dpi=150)
    else:
        import matplotlib.pyplot as plt
        from ezdxf.addons.drawing import Frontend, RenderContext
        from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
        from ezdxf.addons.drawing.properties import LayoutProperties
        x0, y0, x1, y1 = (float(v) for v in window)
        fig = plt.figure(figsize=(16, 16 * (y1 - y0) / (x1 - x0)))
        ax = fig.add_axes([0, 0, 1, 1])
        msp = doc.modelspace()
        paper = LayoutProperties.from_layout(msp)
        paper.set_colors("#FFFFFF")
        Frontend(RenderContext(doc), MatplotlibBackend(ax)).draw_layout(
            msp, layout_properties=paper)
        ax.set_xlim(x0, x1)
        ax.set_ylim(y0, y1)
        ax.set_aspect("equal")
        fig.savefig(png, dpi=150, facecolor="#FFFFFF")
        plt.close(fig)
    print("rendered")


# The estimate the program measures texts with: a character takes 0.9 of the text height along
# its line, the lines of a paragraph text stand 1.667 heights apart.
CHAR_WIDTH = 0.9
LINE_SPACING = 1.667


def printed_box(mtext, dx=0.0, dy=0.0):
    """The lines of an MTEXT as written and the box they take when printed unwrapped, each line
    on its own, from the attachment point (not turned)."""
    d = mtext.dxf
    lines = decode_dxf_unicode(mtext.plain_text()).split("\n")
    h = d.char_height
    width = max(len(l) for l in lines) * CHAR_WIDTH * h
    depth = len(lines) * h * LINE_SPACING
    point = d.get("attachment_point", 1)
    col, row = (point - 1) % 3, (point - 1) // 3
    x = d.insert.x + dx - width * col / 2
    top = d.insert.y + dy + depth * row / 2
    return lines, (x, top - depth, x + width, top)


def too_long(lines, h, width):
    return [l for l in lines if len(l) * CHAR_WIDTH * h > width + 1e-6]


def table_cells(block, dx, dy, eps=1e-6):
    """The texts of a table's block, each with its cell (x0, y0, x1, y1) placed by the insert's
    offset: the nearest lines round the text's point; None where lines do not close round it."""
    rows = sorted({round(x.dxf.start.y, 9) for x in block
                   if x.dxftype() == "LINE" and abs(x.dxf.start.y - x.dxf.end.y) < eps})
    columns = [(x.dxf.start.x, min(x.dxf.start.y, x.dxf.end.y), max(x.dxf.start.y, x.dxf.end.y))
               for x in block
               if x.dxftype() == "LINE" and abs(x.dxf.start.x - x.dxf.end.x) < eps]
    for t in block:
        if t.dxftype() != "MTEXT":
            continue
        x, y = t.dxf.insert.x, t.dxf.insert.y
        below = max((r for r in rows if r < y), default=None)
        above = min((r for r in rows if r > y), default=None)
        sides = [c[0] for c in columns if c[1] - eps <= y <= c[2] + eps]
        left = max((c for c in sides if c < x), default=None)
        right = min((c for c in sides if c > x), default=None)
        if None in (below, above, left, right):
            yield t, None
        else:
            yield t, (left + dx, below + dy, right + dx, above + dy)


def cmd_cell_fonts(path):
    from ezdxf.tools import fonts
    doc = ezdxf.readfile(path)
    for e in doc.modelspace():
        if e.dxftype() != "INSERT" or not e.dxf.name.startswith("*U"):
            continue
        for t, cell in table_cells(doc.blocks.get(e.dxf.name), e.dxf.insert.x, e.dxf.insert.y):
            style = doc.styles.get(t.dxf.get("style", "Standard"))
            font = style.dxf.get("font", "") if style is not None else ""
            measure = fonts.make_font(fonts.map_shx_to_ttf(font or "txt"), t.dxf.char_height)
            lines = decode_dxf_unicode(t.plain_text()).split("\n")
            widest = max(measure.text_width(l) for l in lines)
            room = cell[2] - cell[0] if cell is not None else 0
            print("CELL|%s|lines=%d|height=%s|measured=%s|room=%s" % (
                text("\\n".join(lines)), len(lines), num(t.dxf.char_height), num(widest), num(room)))


def cmd_text_fit(path, window=None):
    doc = ezdxf.readfile(path)
    eps = 1e-6
    cells = paragraphs = 0
    findings = []
    for e in doc.modelspace():
        if e.dxftype() == "MTEXT" and e.dxf.get("width", 0) > 0:
            paragraphs += 1
            lines, box = printed_box(e)
            first = lines[0][:40]
            for l in too_long(lines, e.dxf.char_height, e.dxf.width):
                findings.append("wide|paragraph %s|%s|width=%s" % (first, l, num(e.dxf.width)))
            if window is not None:
                x0, y0, x1, y1 = (float(v) for v in window)
                if box[0] < x0 - eps or box[1] < y0 - eps or box[2] > x1 + eps or box[3] > y1 + eps:
                    findings.append("outside|paragraph %s|box=%s" % (
                        first, ",".join(num(v) for v in box)))
        if e.dxftype() != "INSERT" or not e.dxf.name.startswith("*U"):
            continue
        block = doc.blocks.get(e.dxf.name)
        dx, dy = e.dxf.insert.x, e.dxf.insert.y
        for t, cell in table_cells(block, dx, dy):
            cells += 1
            lines, box = printed_box(t, dx, dy)
            first = lines[0][:40]
            for l in too_long(lines, t.dxf.char_height, t.dxf.get("width", 0)):
                findings.append("wide|cell %s|%s|width=%s" % (first, l, num(t.dxf.width)))
            if cell is None:
                findings.append("no cell|cell %s" % first)
                continue
            if (box[0] < cell[0] - eps or box[1] < cell[1] - eps or box[2] > cell[2] + eps
                    or box[3] > cell[3] + eps):
                findings.append("outside|cell %s|box=%s|cell=%s" % (
                    first, ",".join(num(v) for v in box), ",".join(num(v) for v in cell)))
    print("checked %d cells %d paragraphs" % (cells, paragraphs))
    for f in findings:
        print(f)


def cmd_header(path, var):
    print(ezdxf.readfile(path).header.get(var, ""))


def cmd_add_line(path, layer, x1, y1, x2, y2):
    doc = ezdxf.readfile(path)
    if layer not in doc.layers:
        doc.layers.add(layer, color=1)
    line = doc.modelspace().add_line((float(x1), float(y1)), (float(x2), float(y2)),
                                     dxfattribs={"layer": layer})
    doc.save()
    print(line.dxf.handle)


def main(argv):
    cmd = argv[1]
    if cmd == "audit":
        cmd_audit(argv[2])
    elif cmd == "dump":
        cmd_dump(argv[2])
    elif cmd == "tables":
        cmd_tables(argv[2])
    elif cmd == "make-foreign":
        cmd_make_foreign(argv[2], argv[3])
    elif cmd == "compare":
        cmd_compare(argv[2], argv[3])
    elif cmd in ("render", "render-png"):
        cmd_render(argv[2], argv[3], argv[4:8] if len(argv) >= 8 else None, cmd == "render-png")
    elif cmd == "text-fit":
        cmd_text_fit(argv[2], argv[3:7] if len(argv) >= 7 else None)
    elif cmd == "cell-fonts":
        cmd_cell_fonts(argv[2])
    elif cmd == "header":
        cmd_header(argv[2], argv[3])
    elif cmd == "add-line":
        cmd_add_line(*argv[2:8])
    elif cmd == "ping":
        print("ezdxf " + ezdxf.__version__)
    elif cmd == "serve":
        return serve()
    else:
        print("unknown command " + cmd)
        return 1
    return 0


def serve():
    """One command a line on stdin; each answer framed on stdout (see the module's text)."""
    answer = sys.stdout.buffer
    for line in sys.stdin.buffer:
        args = line.decode("utf-8").rstrip("\n").split("\t")
        captured = io.StringIO()
        sys.stdout = sys.stderr = captured
        try:
            status = main(["ezdxf_check.py"] + args)
        except SystemExit as e:
            status = e.code if isinstance(e.code, int) else 1
        except Exception as e:  # a failing command answers like a failing process would
            import traceback
            traceback.print_exc()
            status = 1
        finally:
            sys.stdout, sys.stderr = sys.__stdout__, sys.__stderr__
        out = captured.getvalue().encode("utf-8", "surrogateescape")
        answer.write(b"\x01%d %d\n" % (status or 0, len(out)) + out)
        answer.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
