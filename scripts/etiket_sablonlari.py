#!/usr/bin/env python3
"""Writes the 37 label templates resources/Rapor/Barkod/1.fr3 ... 37.fr3 and their table in
docs/etiketler.md from the one table below. The written files are checked in; run this again
after changing the table:  python3 scripts/etiket_sablonlari.py

Every template reads the label list (Fr_FU: BARKOD rows with their product's columns),
prints BASIM_ADEDI copies of each row (0 none, empty one) and draws the product's barcode
as AUTO: EAN-13 for 13 digits with a right check digit, EAN-8 for 8, Code 128 otherwise.
"""

from dataclasses import dataclass
from pathlib import Path
from xml.sax.saxutils import escape

ROOT = Path(__file__).resolve().parent.parent
OUT = ROOT / "resources" / "Rapor" / "Barkod"
DOC = ROOT / "docs" / "etiketler.md"

NAME = "[Fr_FU.STOK_ADI]"
PRICE = "[Fr_FU.SATIS_FIYAT]TL"  # the money format ends in a blank
CODE = "[Fr_FU.BARKOD]"
# Fields the label window adds for weighed goods (src/reports/tartili_etiket.h).
WEIGHT = "TARTI_AGIRLIK"
TOTAL = "TARTI_TUTARI"
SCALE_CODE = "TARTI_BARKODU"
SCALE_NOTE = "TARTI_NOTU"


@dataclass
class Label:
    medium: str  # "A4" or "Rulo"
    title: str
    width: float  # one label, mm
    height: float
    style: str
    across: int = 1
    down: int = 0  # A4: rows per sheet
    margin_left: float = 0  # A4: the first label's top left corner
    margin_top: float = 0
    gap_x: float = 0
    gap_y: float = 0
    roll_side: float = 0  # roll: liner left of the first label and right of the last


def a4(title, across, down, width, height, style, gap_x=0.0, gap_y=0.0):
    # The labels sit in the middle of the sheet, as label sheets are cut.
    left = round((210 - across * width - (across - 1) * gap_x) / 2, 2)
    top = round((297 - down * height - (down - 1) * gap_y) / 2, 2)
    return Label("A4", title, width, height, style, across, down, left, top, gap_x, gap_y)


def roll(title, width, height, style, across=1, gap_x=0.0, side=0.0):
    return Label("Rulo", title, width, height, style, across, 1, side, 0, gap_x, 0, side)


LABELS = [
    # A4 sheets of the common sizes
    a4("A4 3×7 ürün etiketi", 3, 7, 70, 42.3, "urun"),
    a4("A4 3×8 ürün etiketi", 3, 8, 70, 37, "urun"),
    a4("A4 3×10 ürün etiketi", 3, 10, 70, 29.7, "satir"),
    a4("A4 4×10 ürün etiketi", 4, 10, 52.5, 29.7, "satir"),
    a4("A4 5×13 küçük etiket", 5, 13, 38.1, 21.2, "kucuk", gap_x=2.5),
    a4("A4 2×7 ürün etiketi", 2, 7, 99.1, 38.1, "urun", gap_x=2.5),
    a4("A4 2×8 ürün etiketi", 2, 8, 99.1, 33.9, "urun", gap_x=2.5),
    a4("A4 3×11 ürün etiketi", 3, 11, 70, 25.4, "satir"),
    a4("A4 4×12 küçük etiket", 4, 12, 45.7, 21.2, "kucuk", gap_x=2.5),
    a4("A4 2×4 büyük ürün etiketi", 2, 4, 99.1, 67.7, "buyuk", gap_x=2.5),
    a4("A4 2×5 ürün etiketi, özel alanlı", 2, 5, 105, 57, "ozel"),
    a4("A4 4×11 etiket, barkod ve fiyat", 4, 11, 48.5, 25.4, "satir"),
    # thermal rolls, one label across
    roll("Rulo 30×20", 30, 20, "kucuk"),
    roll("Rulo 40×20", 40, 20, "kucuk"),
    roll("Rulo 40×30", 40, 30, "urun"),
    roll("Rulo 50×25", 50, 25, "satir"),
    roll("Rulo 50×30", 50, 30, "urun"),
    roll("Rulo 58×40", 58, 40, "urun"),
    roll("Rulo 60×40, özel alanlı", 60, 40, "ozel"),
    roll("Rulo 70×50", 70, 50, "urun"),
    roll("Rulo 80×50", 80, 50, "buyuk"),
    roll("Rulo 100×50", 100, 50, "buyuk"),
    roll("Rulo 100×70, özel alanlı", 100, 70, "ozel"),
    roll("Rulo 100×100", 100, 100, "buyuk"),
    # thermal rolls, several across
    roll("Rulo 2'li 40×25", 40, 25, "kucuk", across=2, gap_x=3, side=1.5),
    roll("Rulo 3'lü 30×20", 30, 20, "kucuk", across=3, gap_x=2, side=1),
    roll("Rulo 2'li 50×30", 50, 30, "urun", across=2, gap_x=3, side=1.5),
    roll("Rulo 4'lü 25×15 (yalnız barkod)", 25, 15, "barkod", across=4, gap_x=2, side=1),
    # shelf labels with a large price
    a4("A4 3×8 raf etiketi", 3, 8, 70, 37, "raf"),
    a4("A4 2×7 raf etiketi", 2, 7, 99.1, 38.1, "raf", gap_x=2.5),
    roll("Rulo 80×40 raf etiketi", 80, 40, "raf"),
    roll("Rulo 100×50 raf etiketi", 100, 50, "raf"),
    # discount labels: the old price typed into Özel Alan 1, the new one the sale price
    roll("Rulo 60×40 indirim etiketi", 60, 40, "indirim"),
    a4("A4 2×7 indirim etiketi", 2, 7, 99.1, 38.1, "indirim", gap_x=2.5),
    roll("Rulo 100×50 indirim raf etiketi", 100, 50, "indirim"),
    # weighed goods: net weight in Özel Alan 1, use-by date in Özel Alan 2
    roll("Rulo 60×40 tartılı ürün etiketi", 60, 40, "tartili"),
    roll("Rulo 58×60 tartılı ürün etiketi", 58, 60, "tartili"),
]

FIELDS = {
    "urun": "ürün adı, barkod, satış fiyatı",
    "satir": "ürün adı, barkod, satış fiyatı (tek satırda)",
    "kucuk": "ürün adı, barkod",
    "barkod": "barkod",
    "buyuk": "ürün adı, büyük satış fiyatı, birim, barkod, Özel Alan 1",
    "ozel": "ürün adı, barkod, satış fiyatı, Özel Alan 1–3",
    "raf": "ürün adı, büyük satış fiyatı / birim, barkod, Özel Alan 1, basım tarihi",
    "indirim": "İNDİRİM, ürün adı, eski fiyat (Özel Alan 1, üstü çizili), yeni fiyat (satış fiyatı), barkod",
    "tartili": "ürün adı, birim fiyat TL/kg, net ağırlık (Özel Alan 1), tutar, paketleme tarihi, S.K.T. (Özel Alan 2), "
               "terazi barkodu",
}


def n(value):
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return text if text else "0"


class Items:
    def __init__(self):
        self.lines = []

    def text(self, x, y, w, h, content, size, bold=False, align="left", valign="top", wrap=False, shrink=True,
             fmt=None, extra=""):
        attrs = f'x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}" size="{n(size)}"'
        if bold:
            attrs += ' bold="true"'
        if align != "left":
            attrs += f' align="{align}"'
        if valign != "top":
            attrs += f' valign="{valign}"'
        if wrap:
            attrs += ' wrap="true"'
        if shrink:
            attrs += ' shrinkToFit="true"'
        if fmt:
            attrs += f' format="{fmt}"'
        if extra:
            attrs += " " + extra
        self.lines.append(f"<text {attrs}>{escape(content)}</text>")

    def barcode(self, x, y, w, h, value=CODE, print_if=None):
        condition = f' printIf="{print_if}"' if print_if else ""
        self.lines.append(f'<barcode x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}"{condition} type="AUTO" '
                          f'value="{value}"/>')

    def line(self, x1, y1, x2, y2, width=0.3):
        self.lines.append(f'<line x1="{n(x1)}" y1="{n(y1)}" x2="{n(x2)}" y2="{n(y2)}" lineWidth="{n(width)}"/>')

    def box(self, x, y, w, h, fill=None, width=0.3):
        extra = f' fill="{fill}"' if fill else ""
        self.lines.append(f'<box x="{n(x)}" y="{n(y)}" width="{n(w)}" height="{n(h)}" lineWidth="{n(width)}"{extra}/>')


def pt(mm):
    """A font size in points whose capitals are about `mm` tall."""
    return round(mm / 0.26, 1)


def barcode_width(w, inset):
    # Bars wider than about 50 mm only add paper: a scanner reads an EAN-13 best at 0.3 to 0.5 mm a module.
    return min(w - 2 * inset, 50)


def draw(label: Label) -> Items:
    w, h = label.width, label.height
    it = Items()
    inset = 1.5 if min(w, h) < 30 else 2.5
    inner = w - 2 * inset
    s = label.style
    if s == "barkod":
        it.barcode(inset, 1.2, inner, h - 2.4)
    elif s == "kucuk":
        name_h = max(3.2, h * 0.2)
        it.text(inset, 0.8, inner, name_h, NAME, pt(name_h * 0.55), bold=True, align="center")
        bw = barcode_width(w, inset)
        it.barcode((w - bw) / 2, 0.8 + name_h + 0.4, bw, h - name_h - 2.4)
    elif s == "satir":
        name_h = h * 0.22
        it.text(inset, 1, inner, name_h, NAME, pt(name_h * 0.55), bold=True)
        bw = min(inner * 0.62, 50)
        bh = h - name_h - 3
        it.barcode(inset, 1 + name_h + 0.6, bw, bh)
        it.text(inset + bw + 1, 1 + name_h + 0.6, inner - bw - 1, bh, PRICE, pt(min(bh * 0.3, (inner - bw) * 0.12)),
                bold=True, align="right", valign="middle", fmt="money")
    elif s == "urun":
        name_h = h * 0.26
        price_h = h * 0.2
        it.text(inset, 1.2, inner, name_h, NAME, pt(min(name_h * 0.3, 3.2)), bold=True, align="center", wrap=True)
        bw = barcode_width(w, inset)
        bh = h - name_h - price_h - 3.6
        it.barcode((w - bw) / 2, 1.2 + name_h + 0.4, bw, bh)
        it.text(inset, h - price_h - 1, inner, price_h, PRICE, pt(price_h * 0.55), bold=True, align="center",
                valign="middle", fmt="money")
    elif s == "ozel":
        name_h = h * 0.2
        it.text(inset, 1.5, inner, name_h, NAME, pt(min(name_h * 0.35, 3.5)), bold=True, wrap=True)
        line_h = h * 0.1
        y = 1.5 + name_h + 0.5
        for k in (1, 2, 3):
            it.text(inset, y, inner * 0.5, line_h, f"[Fr_FU.OZELALAN{k}]", pt(line_h * 0.55))
            y += line_h
        it.text(inset + inner * 0.5, 1.5 + name_h + 0.5, inner * 0.5, line_h * 3, PRICE, pt(line_h * 1.1), bold=True,
                align="right", valign="middle", fmt="money")
        bw = barcode_width(w, inset)
        it.barcode((w - bw) / 2, y + 1, bw, h - y - 2.5)
    elif s == "buyuk":
        name_h = h * 0.2
        it.text(inset, 1.5, inner, name_h, NAME, pt(min(name_h * 0.32, 5)), bold=True, align="center", wrap=True)
        price_h = h * 0.3
        it.text(inset, 1.5 + name_h + 0.5, inner, price_h, PRICE, pt(price_h * 0.6), bold=True, align="center",
                valign="middle", fmt="money")
        y = 1.5 + name_h + 0.5 + price_h
        small = max(3, h * 0.07)
        it.text(inset, y, inner * 0.5, small, "Birim: [Fr_FU.BIRIM]", pt(small * 0.55))
        it.text(inset + inner * 0.5, y, inner * 0.5, small, "[Fr_FU.OZELALAN1]", pt(small * 0.55), align="right")
        y += small + 0.5
        bw = barcode_width(w, inset)
        it.barcode((w - bw) / 2, y, bw, h - y - 2)
    elif s == "raf":
        it.box(0.8, 0.8, w - 1.6, h - 1.6, width=0.4)
        name_h = h * 0.3
        it.text(inset, 1.8, inner, name_h, NAME, pt(min(name_h * 0.33, 4.5)), bold=True, wrap=True)
        split = inner * 0.45
        bottom = h - 2.5
        top = 1.8 + name_h + 0.5
        it.barcode(inset, top, split, bottom - top - 3.5)
        it.text(inset, bottom - 3.2, split, 3.2, "[DATE]  [Fr_FU.OZELALAN1]", pt(1.5), fmt="dd.MM.yyyy")
        price_h = (bottom - top) * 0.72
        it.text(inset + split + 1, top, inner - split - 1, price_h, "[Fr_FU.SATIS_FIYAT]", pt(price_h * 0.62),
                bold=True, align="right", valign="middle", fmt="money")
        it.text(inset + split + 1, top + price_h, inner - split - 1, bottom - top - price_h, "TL / [Fr_FU.BIRIM]",
                pt((bottom - top - price_h) * 0.5), align="right", valign="middle")
    elif s == "indirim":
        head_h = h * 0.16
        it.text(0.8, 0.8, w - 1.6, head_h, "İNDİRİM", pt(head_h * 0.6), bold=True, align="center", valign="middle",
                extra='fill="#000000" textColor="#ffffff"')
        name_h = h * 0.2
        it.text(inset, 0.8 + head_h + 0.5, inner, name_h, NAME, pt(min(name_h * 0.33, 4)), bold=True,
                align="center", wrap=True)
        top = 0.8 + head_h + 0.5 + name_h + 0.5
        bottom = h - 1.5
        left_w = inner * 0.42
        old_h = (bottom - top) * 0.3
        it.text(inset, top, left_w, old_h * 0.5, "Eski fiyat", pt(old_h * 0.2))
        it.text(inset, top + old_h * 0.5, left_w, old_h, "[Fr_FU.OZELALAN1] TL", pt(old_h * 0.5), valign="middle")
        # The old price is struck through, as shelves show a reduced price.
        it.line(inset, top + old_h * 1.25, inset + left_w * 0.9, top + old_h * 0.75, 0.5)
        it.barcode(inset, top + old_h * 1.6, left_w, bottom - top - old_h * 1.6)
        it.text(inset + left_w + 1, top, inner - left_w - 1, bottom - top, PRICE, pt((bottom - top) * 0.33),
                bold=True, align="right", valign="middle", fmt="money")
    elif s == "tartili":
        # The label window writes the net weight of "Özel Alan 1" into a scale barcode after the
        # shop's own definition (TARTI_BARKODU), with the weight as it carries it and its price;
        # where no definition carries the product and weight, TARTI_NOTU says so in its place.
        name_h = h * 0.15
        it.text(inset, 1.2, inner, name_h, NAME, pt(min(name_h * 0.38, 4)), bold=True, align="center", wrap=True)
        row = h * 0.085
        top = 1.2 + name_h + 0.4
        # A tall label has room for the price below the rows, a wide one beside them.
        stacked = h >= w * 0.9
        left_w = inner if stacked else inner * 0.62
        caption_w = left_w * 0.42
        # One size for every row, small enough for "Birim fiyat" and "289,00 TL/kg" to fit unshrunk.
        size = pt(min(row * 0.5, caption_w / 8.4, (left_w - caption_w) / 11.6))
        rows = [
            ("Birim fiyat", "[Fr_FU.SATIS_FIYAT]TL/kg", "money", None),
            ("Net ağırlık", f"[Fr_FU.{WEIGHT}] kg", None, f"[Fr_FU.{WEIGHT}]"),
            ("Paketleme", "[DATE]", "dd.MM.yyyy", None),
            ("S.K.T.", "[Fr_FU.OZELALAN2]", None, None),
        ]
        y = top
        for caption, value, fmt, condition in rows:
            it.text(inset, y, caption_w, row, caption, size)
            extra = f'printIf="{condition}"' if condition else ""
            it.text(inset + caption_w, y, left_w - caption_w, row, value, size, bold=True, align="right",
                    fmt=fmt, extra=extra)
            y += row
        # The price of this weight stands out, framed, as scales print it.
        total = f"[Fr_FU.{TOTAL}]TL"
        total_if = f'printIf="[Fr_FU.{TOTAL}]"'
        if stacked:
            box_h = row * 1.6
            it.box(inset, y + 0.6, inner, box_h, width=0.3)
            it.text(inset + 1, y + 0.6, caption_w, box_h, "Tutar", size, valign="middle")
            it.text(inset + caption_w, y + 0.6, inner - caption_w - 1, box_h, total, pt(box_h * 0.45), bold=True,
                    align="right", valign="middle", fmt="money", extra=total_if)
            y += box_h + 0.6
        else:
            box_x = inset + left_w + 1.5
            box_w = inner - left_w - 1.5
            it.box(box_x, top, box_w, y - top, width=0.3)
            it.text(box_x, top + 0.2, box_w, row * 0.9, "Tutar", pt(row * 0.45), align="center")
            it.text(box_x, top + row, box_w, y - top - row - 0.2, total, pt(row * 0.8), bold=True, align="center",
                    valign="middle", fmt="money", extra=total_if)
        if not stacked:
            it.line(inset, y + 0.4, w - inset, y + 0.4, 0.2)
        bw = barcode_width(w, inset)
        bottom = h - 1.2
        it.barcode((w - bw) / 2, y + 1, bw, bottom - y - 1, value=f"[Fr_FU.{SCALE_CODE}]",
                   print_if=f"[Fr_FU.{SCALE_CODE}]")
        it.text(inset, y + 1, inner, bottom - y - 1, f"[Fr_FU.{SCALE_NOTE}]", pt(row * 0.55), bold=True,
                align="center", valign="middle", wrap=True,
                extra=f'printIf="[Fr_FU.{SCALE_NOTE}]" border="all" lineWidth="0.4"')
    else:
        raise ValueError(s)
    return it


def page(label: Label):
    if label.medium == "A4":
        return 210.0, 297.0, label.margin_left, label.margin_top
    width = 2 * label.roll_side + label.across * label.width + (label.across - 1) * label.gap_x
    return width, label.height, label.roll_side, 0.0


def layout_text(label: Label) -> str:
    if label.medium == "A4":
        return f"{label.across} × {label.down} = {label.across * label.down} etiket"
    return "tek sıra" if label.across == 1 else f"{label.across} yan yana"


def template(number: int, label: Label) -> str:
    pw, ph, left, top = page(label)
    medium = "A4 yaprak" if label.medium == "A4" else "termal rulo"
    head = [
        '<?xml version="1.0" encoding="UTF-8"?>',
        f"<!-- Etiket şablonu {number}: {escape(label.title)} ({medium}, etiket {n(label.width)} × {n(label.height)} mm, "
        f"{escape(layout_text(label))}).",
        "     Fr_FU: barkod listesi; her satır BASIM_ADEDI kadar basılır (0 hiç, boş bir).",
        "     Barkod AUTO: 13 haneli geçerli kod EAN-13, 8 haneli EAN-8, diğerleri Code 128.",
    ]
    if label.style == "tartili":
        head += [
            "     Tartılı ürün: barkod, Özel Alan 1'deki ağırlığın terazi barkodudur (TARTI_BARKODU, Barkod Yazdır",
            "     penceresi özel barkod tanımından yazar); yazılamadıysa yerinde nedeni (TARTI_NOTU) basılır.",
        ]
    head += [
        f"     scripts/etiket_sablonlari.py yazdı; tasarımcıda değiştirilebilir. -->",
    ]
    attrs = (f'name="Etiket Şablon - {number}" width="{n(pw)}" height="{n(ph)}" marginLeft="{n(left)}" '
             f'marginTop="{n(top)}" marginRight="0" marginBottom="0"\n        font="DejaVu Sans" fontSize="8" '
             f'labels="Fr_FU" copies="BASIM_ADEDI" across="{label.across}"')
    if label.medium == "A4":
        attrs += f' down="{label.down}"'
    else:
        attrs += ' down="1"'
    attrs += f' labelWidth="{n(label.width)}" labelHeight="{n(label.height)}"'
    if label.gap_x:
        attrs += f' gapX="{n(label.gap_x)}"'
    if label.gap_y:
        attrs += f' gapY="{n(label.gap_y)}"'
    body = [f"<report {attrs}>", f'  <detail dataset="Fr_FU" height="{n(label.height)}">']
    body += ["    " + line for line in draw(label).lines]
    body += ["  </detail>", "</report>", ""]
    return "\n".join(head + body)


def doc() -> str:
    out = [
        "# Barkod etiket şablonları",
        "",
        "\"Barkod Yazdır\" penceresinin \"Barkod Etiket Yazdır\" menüsündeki \"Etiket Şablon - n\" girişi",
        "`Rapor/Barkod/n.fr3` dosyasını açar. Her şablon barkod listesinin her satırını `BASIM_ADEDI` kadar basar",
        "(0: hiç, boş: bir). Barkod, 13 haneli ve kontrol hanesi doğruysa EAN-13, 8 haneli ve doğruysa EAN-8, başka",
        "her durumda Code 128 olarak basılır; okuyucu barkodu olduğu gibi okur. Tartılı ürün etiketleri dışında bu,",
        "ürünün kendi barkodudur.",
        "",
        "İndirim etiketlerinde eski fiyat \"Özel Alan 1\"e yazılır, yeni fiyat ürünün satış fiyatıdır. Tartılı ürün",
        "etiketlerinde net ağırlık \"Özel Alan 1\"e (`0,750`, `0.750` ya da `0,750 kg`), son tüketim tarihi",
        "\"Özel Alan 2\"ye yazılır.",
        "",
        "Tartılı ürün etiketinin barkodu o ağırlığın terazi barkodudur: \"Özel Barkod Tanımları\"ndaki miktar",
        "tanımlarından ürünün barkodunu (ürün kodu hanelerinde) ve ağırlığı (ağırlık hanelerinde, ondalıklarıyla,",
        "yuvarlanmadan) taşıyabilen ilki seçilir; barkod işaret kodu, ürün kodu, ağırlık ve kontrol hanesinden",
        "oluşur ve kasada okutulunca satırın miktarı etikette yazan ağırlık olur. Tutar, satış fiyatı × ağırlıktır,",
        "kasanın satır tutarı gibi kuruşa yuvarlanır. Uyan tanım yoksa barkodun yerine nedeni basılır:",
        "\"Terazi barkodu tanımlı değil\", \"Ürün kodu terazi barkoduna uymuyor\", \"Ağırlık terazi barkoduna",
        "sığmıyor\", \"Net ağırlık yazılmamış\" ya da \"Net ağırlık okunamadı\"; yanlış miktar satan bir barkod",
        "hiçbir zaman basılmaz.",
        "",
        "Şablonlar `scripts/etiket_sablonlari.py` ile tek bir tablodan yazılmıştır; tasarımcıda",
        "(\"Barkod Etiket Çıktı Tasarla\") açılıp değiştirilebilirler. Ölçüler milimetredir.",
        "",
        "| No | Ortam | Etiket (mm) | Diziliş | Alanlar |",
        "|---:|---|---|---|---|",
    ]
    for number, label in enumerate(LABELS, 1):
        medium = "A4 yaprak" if label.medium == "A4" else "Termal rulo"
        size = f"{n(label.width)} × {n(label.height)}"
        out.append(f"| {number} | {medium} | {size} | {layout_text(label)} | {FIELDS[label.style]} |")
    out += [
        "",
        "Örnek çıktılar (tasarımcının örnek barkod listesiyle; indirim etiketinde eski fiyat 149,90; tartılı ürün",
        "etiketinde kilogramla satılan örnek ürün, ürün kodu 00002, net 0,750 kg, S.K.T. 20.12.2026, terazi barkodu",
        "tanıtım verisinin tanımıyla: işaret kodu 27, 5 hane ürün kodu, 5 hane ağırlık, 3'ü ondalık):",
        "",
        "| Şablon 1 (A4 3×7) | Şablon 17 (Rulo 50×30) | Şablon 30 (A4 2×7 raf) |",
        "|---|---|---|",
        "| ![1](etiket_1.png) | ![17](etiket_17.png) | ![30](etiket_30.png) |",
        "",
        "| Şablon 27 (Rulo 2'li 50×30) | Şablon 33 (Rulo 60×40 indirim) | Şablon 36 (Rulo 60×40 tartılı) |",
        "|---|---|---|",
        "| ![27](etiket_27.png) | ![33](etiket_33.png) | ![36](etiket_36.png) |",
        "",
    ]
    return "\n".join(out)


def main():
    assert len(LABELS) == 37, len(LABELS)
    OUT.mkdir(parents=True, exist_ok=True)
    for number, label in enumerate(LABELS, 1):
        (OUT / f"{number}.fr3").write_text(template(number, label), encoding="utf-8")
    DOC.write_text(doc(), encoding="utf-8")


if __name__ == "__main__":
    main()
