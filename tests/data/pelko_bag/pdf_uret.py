# Writes the encrypted schematic fixtures (needs the qpdf command):
#   sahip_sifreli.pdf     only an owner password; "/BelgeKimligi (0A1B2C3D4E5F)"
#   kullanici_sifreli.pdf a user password;      the same entry
import subprocess


def pdf(bilgi):
    nesneler = [b"<< /Type /Catalog /Pages 2 0 R >>",
                b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                bilgi]
    cikti = bytearray(b"%PDF-1.7\n")
    yerler = []
    for i, n in enumerate(nesneler, 1):
        yerler.append(len(cikti))
        cikti += b"%d 0 obj\n" % i + n + b"\nendobj\n"
    xref = len(cikti)
    cikti += b"xref\n0 %d\n0000000000 65535 f \n" % (len(nesneler) + 1)
    for y in yerler:
        cikti += b"%010d 00000 n \n" % y
    cikti += b"trailer\n<< /Size %d /Root 1 0 R /Info 4 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(nesneler) + 1, xref)
    return bytes(cikti)


open("/tmp/acik.pdf", "wb").write(pdf(b"<< /BelgeKimligi (0A1B2C3D4E5F) >>"))
subprocess.run(["qpdf", "--encrypt", "", "sahip", "256", "--", "/tmp/acik.pdf", "sahip_sifreli.pdf"], check=True)
subprocess.run(["qpdf", "--encrypt", "kullanici", "sahip", "256", "--", "/tmp/acik.pdf", "kullanici_sifreli.pdf"],
               check=True)
