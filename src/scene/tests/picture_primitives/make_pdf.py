"""Writes a PDF with reportlab: make_pdf.py <file> <width>x<height> [<width>x<height> ...], one page of
each size in points, each with a filled box and its page number."""
import sys

from reportlab.pdfgen import canvas

out = sys.argv[1]
sizes = [tuple(float(v) for v in s.split("x")) for s in sys.argv[2:]]
c = canvas.Canvas(out, pagesize=sizes[0])
for number, (w, h) in enumerate(sizes, start=1):
    c.setPageSize((w, h))
    c.setFillColorRGB(1, 0, 0)
    c.rect(w * 0.1, h * 0.1, w * 0.3, h * 0.2, fill=1, stroke=0)
    c.setFillColorRGB(0, 0, 0)
    c.drawString(20, h - 30, f"Page {number}")
    c.showPage()
c.save()
