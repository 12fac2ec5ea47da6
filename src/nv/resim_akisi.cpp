#include "nv/resim_akisi.h"

#include <QFile>
#include <QFileInfo>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <list>
#include <map>
#include <optional>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "nv/dosya.h"

// After <cstddef> and <cstdio>: the header uses size_t and FILE.
#include <jpeglib.h>
#include <jerror.h>

namespace nv::resim_akisi {

namespace {

// Largest picture taken, in pixels (as many as a 256 MB RGBA image holds).
constexpr int64_t PIKSEL_SINIRI = 64ll * 1024 * 1024;
// Memory the JPEG library may take to decode one picture: a progressive
// colour picture of some 90 to 180 million pixels, by its sampling.
constexpr long JPEG_BELLEK_SINIRI = 512l * 1024 * 1024;
// Scans of one JPEG read at most.
constexpr int JPEG_TARAMA_SINIRI = 500;
// Work of reading one JPEG at most, in pixels times scans begun: every scan
// is read over the whole frame, so a few scans of a huge frame or hundreds
// of a large one take seconds (an 8000 x 8000 picture of 496 scans, 183 KB,
// took 14 s). 1.5 billion passes a 6000 x 4000 photo of 10 scans six times
// over, a 150-million-pixel one of 10 scans, and every figure of the
// benchmark's manuals (at most 2000 x 2000 in at most 10 scans), and stops a
// forged picture within about half a second.
constexpr int64_t JPEG_IS_SINIRI = 1'500'000'000;
// Deflate level of decoded pictures: on rendered pictures with alpha, level 1
// of zlib takes less than half the time of the default level 6 for a fifth
// more bytes (a quarter more than the PNG files).
constexpr int SIKISTIRMA = 1;

const char PNG_IMZA[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};

uint32_t be32(const uchar* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uchar* p) { return uint16_t(p[0] << 8 | p[1]); }

enum class Tur { Yok, Jpeg, PngAktar, PngCoz };

// What the header tells.
struct Baslik {
    Tur tur = Tur::Yok;
    int w = 0, h = 0;
    int renk = 0;  // JPEG components, PNG colour type
    int bit = 0;   // PNG bit depth
};

// ---------------------------------------------------------------- headers

// The JPEG markers up to the frame header: an 8-bit baseline, extended or
// progressive frame of one or three components, the three not flagged as
// anything but YCbCr. `oku(konum, n, hedef)` reads n bytes at a position.
template <class Okuyucu>
Baslik jpeg_basligi(Okuyucu&& oku, int64_t boy)
{
    Baslik b;
    uchar m[4];
    int64_t k = 2;
    bool adobe_rgb = false;
    while (k + 4 <= boy) {
        if (!oku(k, 2, m) || m[0] != 0xFF)
            return {};
        const uchar tur = m[1];
        if (tur == 0xFF) {  // fill byte
            ++k;
            continue;
        }
        if (tur == 0x01 || (tur >= 0xD0 && tur <= 0xD7)) {
            k += 2;
            continue;
        }
        if (tur == 0xD8 || tur == 0xD9 || tur == 0xDA)  // SOI, EOI or scan before a frame
            return {};
        if (!oku(k + 2, 2, m))
            return {};
        const int uzunluk = be16(m);
        if (uzunluk < 2 || k + 2 + uzunluk > boy)
            return {};
        if (tur == 0xEE && uzunluk >= 14) {  // APP14 "Adobe": byte 11 of its data is the transform
            uchar a[12];
            if (!oku(k + 4, 12, a))
                return {};
            if (std::memcmp(a, "Adobe", 5) == 0 && a[11] != 1)
                adobe_rgb = true;
        }
        if (tur >= 0xC0 && tur <= 0xCF && tur != 0xC4 && tur != 0xC8 && tur != 0xCC) {
            if (tur > 0xC2 || uzunluk < 8)
                return {};  // lossless, hierarchical or arithmetic coding
            uchar s[6];
            if (!oku(k + 4, 6, s))
                return {};
            b.bit = s[0];
            b.h = be16(s + 1);
            b.w = be16(s + 3);
            b.renk = s[5];
            if (b.bit != 8 || b.w == 0 || b.h == 0 || (b.renk != 1 && b.renk != 3) || (b.renk == 3 && adobe_rgb))
                return {};
            b.tur = Tur::Jpeg;
            return b;
        }
        k += 2 + uzunluk;
    }
    return {};
}

// The PNG chunk structure: IHDR first and valid, chunk lengths inside the
// file, consecutive IDAT chunks, PLTE for a palette, IEND at the end. Reads
// only the chunk headers. `oku(konum, n, hedef)` reads n bytes at a position.
template <class Okuyucu>
Baslik png_basligi(Okuyucu&& oku, int64_t boy)
{
    uchar ihdr[8 + 13 + 4];
    if (boy < 8 + 25 + 12 || !oku(8, sizeof ihdr, ihdr))
        return {};
    if (be32(ihdr) != 13 || std::memcmp(ihdr + 4, "IHDR", 4) != 0)
        return {};
    if (crc32(crc32(0, nullptr, 0), ihdr + 4, 17) != be32(ihdr + 21))
        return {};
    Baslik b;
    const uint32_t w = be32(ihdr + 8), h = be32(ihdr + 12);
    const int derinlik = ihdr[16], tur = ihdr[17], sik = ihdr[18], suz = ihdr[19], ser = ihdr[20];
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF || int64_t(w) * h > PIKSEL_SINIRI || sik != 0 ||
        suz != 0 || ser > 1)
        return {};
    const bool gecerli = (tur == 0 && (derinlik == 1 || derinlik == 2 || derinlik == 4 || derinlik == 8 ||
                                       derinlik == 16)) ||
                         (tur == 3 && (derinlik == 1 || derinlik == 2 || derinlik == 4 || derinlik == 8)) ||
                         ((tur == 2 || tur == 4 || tur == 6) && (derinlik == 8 || derinlik == 16));
    if (!gecerli)
        return {};
    bool trns = false, plte = false, idat = false, idat_bitti = false, son = false;
    int64_t k = 8 + 25;
    uchar p[8];
    while (k + 12 <= boy) {
        if (!oku(k, 8, p))
            return {};
        const uint32_t n = be32(p);
        if (n > 0x7FFFFFFF || k + 12 + int64_t(n) > boy)
            return {};
        const bool bu_idat = std::memcmp(p + 4, "IDAT", 4) == 0;
        if (bu_idat) {
            if (idat_bitti)
                return {};
            idat = true;
        } else if (idat) {
            idat_bitti = true;
        }
        if (std::memcmp(p + 4, "tRNS", 4) == 0)
            trns = true;
        else if (std::memcmp(p + 4, "PLTE", 4) == 0)
            plte = true;
        else if (std::memcmp(p + 4, "IHDR", 4) == 0)
            return {};
        k += 12 + int64_t(n);
        if (std::memcmp(p + 4, "IEND", 4) == 0) {
            son = true;
            break;
        }
    }
    if (!son || !idat || (tur == 3 && !plte))
        return {};
    b.w = int(w);
    b.h = int(h);
    b.renk = tur;
    b.bit = derinlik;
    b.tur = (ser == 0 && !trns && (tur == 0 || tur == 2) && derinlik >= 8) ? Tur::PngAktar : Tur::PngCoz;
    return b;
}

// The header of the regular file at `yol`, read through one descriptor
// opened without blocking (a pipe swapped in at the name is never waited
// for); `damga` gets the stamp of the file read.
Baslik dosya_basligi(const QString& yol, dosya::Damga& damga)
{
    std::optional<dosya::AcikDosya> f;
    try {
        f.emplace(yol);
    } catch (const dosya::DosyaHatasi&) {
        return {};
    }
    damga = f->damga();
    const int64_t boy = damga.boyut;
    const auto oku = [&f](int64_t konum, int n, uchar* hedef) { return f->oku(konum, hedef, n); };
    uchar imza[8];
    if (!oku(0, 8, imza))
        return {};
    if (imza[0] == 0xFF && imza[1] == 0xD8)
        return jpeg_basligi(oku, boy);
    if (std::memcmp(imza, PNG_IMZA, 8) == 0)
        return png_basligi(oku, boy);
    return {};
}

Baslik bellek_basligi(const QByteArray& v)
{
    const auto oku = [&v](int64_t konum, int n, uchar* hedef) {
        if (konum < 0 || konum + n > v.size())
            return false;
        std::memcpy(hedef, v.constData() + konum, size_t(n));
        return true;
    };
    if (v.size() >= 2 && uchar(v[0]) == 0xFF && uchar(v[1]) == 0xD8)
        return jpeg_basligi(oku, v.size());
    if (v.size() >= 8 && std::memcmp(v.constData(), PNG_IMZA, 8) == 0)
        return png_basligi(oku, v.size());
    return {};
}

// ---------------------------------------------------------------- verdicts kept

std::mutex& denetci_kilidi()
{
    static std::mutex k;
    return k;
}
DigerDenetci& denetci_yeri()
{
    static DigerDenetci d;
    return d;
}
// Raised with every check set: verdicts given under another check are stale.
uint64_t& denetci_kusagi()
{
    static uint64_t n = 0;
    return n;
}

// What tells one file from another and a file from itself rewritten.
// The change time goes with the modification time: a file rewritten in place
// at the same size with its modification time set back (cp -p, touch -r)
// still gets a new change time, which no user can set.
struct Kimlik {
    uint64_t aygit = 0, dugum = 0;
    int64_t boyut = 0, mtime_ns = 0, ctime_ns = 0;
    bool operator==(const Kimlik& o) const
    {
        return aygit == o.aygit && dugum == o.dugum && boyut == o.boyut && mtime_ns == o.mtime_ns &&
               ctime_ns == o.ctime_ns;
    }
    bool operator<(const Kimlik& o) const
    {
        return std::tie(aygit, dugum, boyut, mtime_ns, ctime_ns) <
               std::tie(o.aygit, o.dugum, o.boyut, o.mtime_ns, o.ctime_ns);
    }
};

// The identity of the regular file `yol` leads to (links followed, as the
// reader follows them); none when there is no regular file. Never opens it.
std::optional<Kimlik> kimlik_(const struct stat& s)
{
    if (!S_ISREG(s.st_mode))
        return std::nullopt;
    Kimlik k;
    k.aygit = uint64_t(s.st_dev);
    k.dugum = uint64_t(s.st_ino);
    k.boyut = int64_t(s.st_size);
    k.mtime_ns = int64_t(s.st_mtim.tv_sec) * 1000000000ll + s.st_mtim.tv_nsec;
    k.ctime_ns = int64_t(s.st_ctim.tv_sec) * 1000000000ll + s.st_ctim.tv_nsec;
    return k;
}
std::optional<Kimlik> kimligi(const QString& yol)
{
    struct stat s {};
    if (::stat(QFile::encodeName(yol).constData(), &s) != 0)
        return std::nullopt;
    return kimlik_(s);
}

// The identity of the file open on `f`.
std::optional<Kimlik> kimligi(const dosya::AcikDosya& f)
{
    struct stat s {};
    if (::fstat(f.tanitici(), &s) != 0)
        return std::nullopt;
    return kimlik_(s);
}

// The bytes of the regular file at `yol`, read through one descriptor, and
// whether they are the file's as it stood before and after the read (its
// identity, taken on that descriptor, the same both times and its size
// that of the bytes): only then can a verdict on them be kept for it.
// Throws DosyaHatasi as AcikDosya.
struct Okunan {
    QByteArray bayt;
    dosya::Damga damga;            // the open file's stamp
    std::optional<Kimlik> kimlik;  // none when the file changed meanwhile
};
Okunan tek_okuma(const QString& yol)
{
    const dosya::AcikDosya f(yol);
    Okunan o;
    o.damga = f.damga();
    const std::optional<Kimlik> once = kimligi(f);
    o.bayt = f.hepsi();
    const std::optional<Kimlik> sonra = kimligi(f);
    if (once && sonra && *once == *sonra && once->boyut == o.bayt.size())
        o.kimlik = once;
    return o;
}

// Verdicts kept; beyond, all are forgotten and made anew as asked for.
constexpr size_t KARAR_SINIRI = 16384;

struct Karar {
    QString neden;
    uint64_t kusak = 0;  // of the check for other formats it was given under
};

struct KararCebi {
    std::mutex kilit;
    std::map<Kimlik, Karar> kararlar;
};

KararCebi& karar_cebi()
{
    static KararCebi c;
    return c;
}

// The check for other formats and its generation, read together.
std::pair<DigerDenetci, uint64_t> diger_ve_kusagi()
{
    std::lock_guard<std::mutex> k(denetci_kilidi());
    return {denetci_yeri(), denetci_kusagi()};
}

std::optional<QString> cepteki_karar(const Kimlik& k, uint64_t kusak)
{
    KararCebi& c = karar_cebi();
    std::lock_guard<std::mutex> l(c.kilit);
    const auto it = c.kararlar.find(k);
    if (it == c.kararlar.end() || it->second.kusak != kusak)
        return std::nullopt;
    return it->second.neden;
}

void karari_sakla(const Kimlik& k, const QString& neden, uint64_t kusak)
{
    KararCebi& c = karar_cebi();
    std::lock_guard<std::mutex> l(c.kilit);
    if (c.kararlar.size() >= KARAR_SINIRI)
        c.kararlar.clear();
    c.kararlar[k] = {neden, kusak};
}

// ---------------------------------------------------------------- stream data

Veri hatali(const QString& neden)
{
    Veri v;
    v.hata = neden;
    return v;
}

// The IDAT data of a PNG whose structure png_basligi accepted, each chunk's
// checksum verified.
bool idat_topla(const QByteArray& dosya, QByteArray& cikti)
{
    const uchar* p = reinterpret_cast<const uchar*>(dosya.constData());
    const int64_t boy = dosya.size();
    int64_t toplam = 0;
    for (int64_t k = 8; k + 12 <= boy;) {
        const uint32_t n = be32(p + k);
        if (std::memcmp(p + k + 4, "IDAT", 4) == 0)
            toplam += n;
        k += 12 + int64_t(n);
    }
    cikti.reserve(toplam);
    for (int64_t k = 8; k + 12 <= boy;) {
        const uint32_t n = be32(p + k);
        if (std::memcmp(p + k + 4, "IDAT", 4) == 0) {
            if (crc32(crc32(0, nullptr, 0), p + k + 4, n + 4) != be32(p + k + 8 + n))
                return false;
            cikti.append(reinterpret_cast<const char*>(p + k + 8), n);
        }
        if (std::memcmp(p + k + 4, "IEND", 4) == 0)
            break;
        k += 12 + int64_t(n);
    }
    return true;
}

// Inflates the IDAT data of a passed-through PNG (non-interlaced, `kanal`
// samples of `bit` bits per pixel) without keeping them: the zlib stream must
// be whole (its checksum included) and give exactly one filter-type byte
// (0 to 4) and the row's bytes for every row. Data after the stream's end
// are left alone, as decoders leave them. The empty text when sound, else why
// not.
QString png_verisi_dogrula(const QByteArray& idat, int w, int h, int kanal, int bit)
{
    const uint64_t satir = uint64_t(w) * uint64_t(kanal) * uint64_t(bit / 8) + 1;
    const uint64_t beklenen = satir * uint64_t(h);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return QString::fromUtf8("görüntü verisi açılamadı");
    struct Bitir {
        z_stream& z;
        ~Bitir() { inflateEnd(&z); }
    } bitir{z};
    std::vector<uchar> tampon(size_t(1) << 16);
    const uchar* girdi = reinterpret_cast<const uchar*>(idat.constData());
    uint64_t kalan_girdi = uint64_t(idat.size());
    uint64_t cikan = 0;
    int r = Z_OK;
    while (r != Z_STREAM_END) {
        if (z.avail_in == 0 && kalan_girdi > 0) {
            const uInt n = uInt(std::min<uint64_t>(kalan_girdi, 1u << 30));
            z.next_in = const_cast<Bytef*>(girdi);
            z.avail_in = n;
            girdi += n;
            kalan_girdi -= n;
        }
        z.next_out = tampon.data();
        z.avail_out = uInt(tampon.size());
        r = inflate(&z, Z_NO_FLUSH);
        if (r == Z_NEED_DICT || r == Z_DATA_ERROR || r == Z_MEM_ERROR || r == Z_STREAM_ERROR)
            return QString::fromUtf8("görüntü verisi bozuk");
        const uint64_t n = tampon.size() - z.avail_out;
        if (cikan + n > beklenen)
            return QString::fromUtf8("görüntü verisi beklenenden uzun");
        // The filter-type bytes that fall into this piece.
        for (uint64_t k = (cikan + satir - 1) / satir * satir; k < cikan + n; k += satir)
            if (tampon[size_t(k - cikan)] > 4)
                return QString::fromUtf8("görüntü verisinde geçersiz süzgeç türü");
        cikan += n;
        if (r == Z_BUF_ERROR || (n == 0 && z.avail_in == 0 && kalan_girdi == 0 && r != Z_STREAM_END))
            return QString::fromUtf8("görüntü verisi yarıda kesilmiş");
    }
    if (cikan != beklenen)
        return QString::fromUtf8("görüntü verisi yarıda kesilmiş");
    return {};
}

// One JPEG decode with libjpeg; kept out of the function that holds the jump
// buffer.
struct JpegCozum {
    jpeg_decompress_struct j{};
    jpeg_error_mgr hata_yoneticisi{};
    jpeg_progress_mgr ilerleme{};
    jmp_buf don;
    char ileti[JMSG_LENGTH_MAX] = {};
    const uchar* veri = nullptr;  // the whole file, where the source reads from
    int64_t is_siniri = JPEG_IS_SINIRI;
};

void jpeg_hata(j_common_ptr j)
{
    auto* c = reinterpret_cast<JpegCozum*>(j->client_data);
    (*j->err->format_message)(j, c->ileti);
    longjmp(c->don, 1);
}

// Whether the bytes the library just skipped before a marker are all zero:
// they lie right before the marker's first byte, where the source stands.
bool dolgu_mu(j_common_ptr j)
{
    const auto* c = reinterpret_cast<const JpegCozum*>(j->client_data);
    const uchar* p = reinterpret_cast<j_decompress_ptr>(j)->src->next_input_byte;
    const long n = j->err->msg_parm.i[0];
    if (!c->veri || n <= 0 || p - c->veri < n)
        return false;
    return std::all_of(p - n, p, [](uchar b) { return b == 0; });
}

// A warning is corrupt data the library would paper over with gray blocks:
// the picture is as damaged as one it refuses. Not so a JFIF revision it does
// not know or an unknown Adobe transform code on a gray picture: they say
// nothing of the image data, which decode as they are. Trace messages stay
// silent.
void jpeg_ileti(j_common_ptr j, int duzey)
{
    if (duzey >= 0 || j->err->msg_code == JWRN_JFIF_MAJOR || j->err->msg_code == JWRN_ADOBE_XFORM)
        return;
    // Zero bytes between the last scan, decoded whole, and the end marker:
    // fill that some cameras and editors write. The picture is complete.
    // Other bytes there are what a scan thrown out of step by a damaged byte
    // leaves unread: the rest of that picture is garbage.
    if (j->err->msg_code == JWRN_EXTRANEOUS_DATA && j->err->msg_parm.i[1] == 0xD9 && dolgu_mu(j))
        return;
    jpeg_hata(j);
}

// A progressive picture may hold any number of scans, each read over the
// whole frame: a small file of thousands of them, or of a few hundred over a
// large frame, takes seconds. Real pictures have a handful. The library
// reports here before each step of its reading, a scan begun counting in
// full.
void jpeg_ilerleme(j_common_ptr j)
{
    const auto* d = reinterpret_cast<j_decompress_ptr>(j);
    const int64_t tarama = d->input_scan_number;
    auto* c = reinterpret_cast<JpegCozum*>(j->client_data);
    if (tarama > JPEG_TARAMA_SINIRI) {
        std::snprintf(c->ileti, sizeof c->ileti, "%s", "tarama sayısı sınırı aşıyor");
        longjmp(c->don, 1);
    }
    if (int64_t(d->image_width) * int64_t(d->image_height) * tarama > c->is_siniri) {
        std::snprintf(c->ileti, sizeof c->ileti, "%s", "okuma işi sınırı aşıyor (piksel × tarama)");
        longjmp(c->don, 1);
    }
}

// Decodes every scan of a JPEG in full; false with c->ileti set when the
// library reports an error or corrupt data. The entropy-coded data are what
// must be read whole; no pixel is needed. A picture of several scans is read
// into its coefficients only (no inverse DCT, no colour conversion); one of a
// single scan, which would need a buffer of the whole picture's coefficients
// for that, is decoded row by row at an eighth of its size, where the
// inverse DCT takes one coefficient a block. No object with a destructor
// lives in this frame.
bool jpeg_coz(JpegCozum* c, const uchar* veri, size_t boy)
{
    c->j.err = jpeg_std_error(&c->hata_yoneticisi);
    c->hata_yoneticisi.error_exit = jpeg_hata;
    c->hata_yoneticisi.emit_message = jpeg_ileti;
    c->j.client_data = c;
    c->veri = veri;
    if (setjmp(c->don)) {
        jpeg_destroy_decompress(&c->j);
        return false;
    }
    jpeg_create_decompress(&c->j);
    // A progressive picture is held whole while its scans come in: bounded,
    // beyond it the library fails instead of taking what a forged frame
    // size asks for.
    c->j.mem->max_memory_to_use = JPEG_BELLEK_SINIRI;
    c->ilerleme.progress_monitor = jpeg_ilerleme;
    c->j.progress = &c->ilerleme;
    jpeg_mem_src(&c->j, veri, static_cast<unsigned long>(boy));
    jpeg_read_header(&c->j, TRUE);
    if (jpeg_has_multiple_scans(&c->j)) {
        jpeg_read_coefficients(&c->j);
    } else {
        c->j.scale_num = 1;
        c->j.scale_denom = 8;
        c->j.dct_method = JDCT_IFAST;
        c->j.do_fancy_upsampling = FALSE;
        jpeg_start_decompress(&c->j);
        JSAMPARRAY satir = (*c->j.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&c->j), JPOOL_IMAGE,
                                                     c->j.output_width * JDIMENSION(c->j.output_components), 1);
        while (c->j.output_scanline < c->j.output_height)
            jpeg_read_scanlines(&c->j, satir, 1);
    }
    jpeg_finish_decompress(&c->j);
    jpeg_destroy_decompress(&c->j);
    return true;
}

// One deflate stream fed row by row, each row with the PNG "Up" predictor.
class Satirlar {
public:
    explicit Satirlar(int bayt) : onceki_(size_t(bayt), 0), satir_(size_t(bayt) + 1)
    {
        z_.zalloc = Z_NULL;
        z_.zfree = Z_NULL;
        z_.opaque = Z_NULL;
        tamam_ = deflateInit(&z_, SIKISTIRMA) == Z_OK;
    }
    ~Satirlar() { deflateEnd(&z_); }
    Satirlar(const Satirlar&) = delete;
    Satirlar& operator=(const Satirlar&) = delete;

    void ekle(const uchar* s)
    {
        const size_t n = onceki_.size();
        satir_[0] = 2;
        for (size_t i = 0; i < n; ++i)
            satir_[i + 1] = uchar(s[i] - onceki_[i]);
        std::memcpy(onceki_.data(), s, n);
        sik(satir_.data(), satir_.size(), Z_NO_FLUSH);
    }
    // The finished stream; false when zlib failed.
    bool bitir(QByteArray& cikti)
    {
        sik(nullptr, 0, Z_FINISH);
        veri_.squeeze();
        cikti = std::move(veri_);
        return tamam_;
    }

private:
    void sik(const uchar* p, size_t n, int kip)
    {
        if (!tamam_)
            return;
        z_.next_in = const_cast<Bytef*>(p);
        z_.avail_in = uInt(n);
        do {
            if (veri_.capacity() - veri_.size() < 16384)
                veri_.reserve(std::max<qsizetype>(veri_.capacity() * 2, 65536));
            const qsizetype eski = veri_.size();
            const uInt bos = uInt(std::min<qsizetype>(veri_.capacity() - eski, 1 << 30));
            veri_.resize(eski + bos);
            z_.next_out = reinterpret_cast<Bytef*>(veri_.data() + eski);
            z_.avail_out = bos;
            const int r = deflate(&z_, kip);
            veri_.resize(eski + (bos - z_.avail_out));
            if (r == Z_STREAM_ERROR) {
                tamam_ = false;
                return;
            }
            if (kip == Z_FINISH && r == Z_STREAM_END)
                return;
        } while (z_.avail_in > 0 || z_.avail_out == 0 || kip == Z_FINISH);
    }

    z_stream z_{};
    std::vector<uchar> onceki_;
    std::vector<uchar> satir_;
    QByteArray veri_;
    bool tamam_ = false;
};

// The state of one libpng decode; kept out of the function that holds the
// jump buffer.
struct PngCozum {
    const uchar* veri = nullptr;
    size_t boy = 0;
    size_t konum = 0;
    char hata[200] = {};
    std::unique_ptr<Satirlar> renk, alfa;
    std::vector<uchar> goruntu;  // the whole picture of an interlaced file
    std::vector<png_bytep> satirlar;
    std::vector<uchar> satir, renk_satiri, alfa_satiri;
    int w = 0, h = 0, kanal = 0;
    bool saydam = false;  // some pixel not opaque
    bool yalniz_denetim = false;  // decode only, make no streams
};

void png_oku(png_structp png, png_bytep hedef, size_t n)
{
    auto* c = static_cast<PngCozum*>(png_get_io_ptr(png));
    if (c->boy - c->konum < n)
        png_error(png, "dosya erken bitiyor");
    std::memcpy(hedef, c->veri + c->konum, n);
    c->konum += n;
}

void png_hata(png_structp png, png_const_charp ileti)
{
    auto* c = static_cast<PngCozum*>(png_get_error_ptr(png));
    std::snprintf(c->hata, sizeof c->hata, "%s", ileti);
    png_longjmp(png, 1);
}

void png_uyari(png_structp, png_const_charp) {}

// Splits one decoded row into colour and alpha and feeds both streams.
void satir_isle(PngCozum& c, const uchar* s)
{
    if (c.yalniz_denetim)
        return;
    const int renk = c.kanal >= 3 ? 3 : 1;
    if (c.kanal == renk) {
        c.renk->ekle(s);
        return;
    }
    uchar* r = c.renk_satiri.data();
    uchar* a = c.alfa_satiri.data();
    for (int x = 0; x < c.w; ++x) {
        for (int k = 0; k < renk; ++k)
            *r++ = s[k];
        *a = s[renk];
        c.saydam |= *a != 255;
        ++a;
        s += c.kanal;
    }
    c.renk->ekle(c.renk_satiri.data());
    c.alfa->ekle(c.alfa_satiri.data());
}

// Decodes with libpng to 8-bit gray or RGB plus alpha; false with c.hata set
// on failure. No object with a destructor lives in this frame.
bool png_coz(PngCozum* c)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, c, png_hata, png_uyari);
    if (!png)
        return false;
    png_infop bilgi = png_create_info_struct(png);
    if (!bilgi || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, bilgi ? &bilgi : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, c, png_oku);
    png_read_info(png, bilgi);
    png_set_expand(png);
    png_set_strip_16(png);
    const int gecis = png_set_interlace_handling(png);
    png_read_update_info(png, bilgi);
    c->w = int(png_get_image_width(png, bilgi));
    c->h = int(png_get_image_height(png, bilgi));
    c->kanal = png_get_channels(png, bilgi);
    const size_t satir = png_get_rowbytes(png, bilgi);
    if (png_get_bit_depth(png, bilgi) != 8 || c->kanal < 1 || c->kanal > 4 || satir != size_t(c->w) * size_t(c->kanal))
        png_error(png, "beklenmeyen piksel düzeni");
    const int renk = c->kanal >= 3 ? 3 : 1;
    if (!c->yalniz_denetim)
        c->renk = std::make_unique<Satirlar>(c->w * renk);
    if (!c->yalniz_denetim && (c->kanal == 2 || c->kanal == 4)) {
        c->alfa = std::make_unique<Satirlar>(c->w);
        c->renk_satiri.resize(size_t(c->w) * size_t(renk));
        c->alfa_satiri.resize(size_t(c->w));
    }
    if (gecis > 1) {
        c->goruntu.resize(satir * size_t(c->h));
        c->satirlar.resize(size_t(c->h));
        for (int y = 0; y < c->h; ++y)
            c->satirlar[size_t(y)] = c->goruntu.data() + satir * size_t(y);
        png_read_image(png, c->satirlar.data());
        for (int y = 0; y < c->h; ++y)
            satir_isle(*c, c->satirlar[size_t(y)]);
        std::vector<uchar>().swap(c->goruntu);
    } else {
        c->satir.resize(satir);
        for (int y = 0; y < c->h; ++y) {
            png_read_row(png, c->satir.data(), nullptr);
            satir_isle(*c, c->satir.data());
        }
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &bilgi, nullptr);
    return true;
}

// What veriden does with a file's bytes.
enum class Kip {
    Yap,      // decode them whole and make the stream data
    Denetle,  // only decode them whole, making nothing
    Aktar,    // make the stream data of bytes known to decode whole: a
              // passed-through picture is not decoded a second time
};

Veri veriden(QByteArray dosya, const Baslik& b, Kip kip, bool* karar = nullptr);

Veri uret(const QString& yol, const dosya::Damga& damga, const Baslik& b)
{
    // The file's identity around its read: a verdict kept for it (the gate's,
    // the Word file's or an earlier write's) spares the second decode, and
    // the one made here is kept for them.
    Okunan o;
    try {
        o = tek_okuma(yol);
    } catch (const dosya::DosyaHatasi&) {
        return hatali(QString::fromUtf8("dosya okunamadı"));
    }
    if (o.damga != damga)
        return hatali(QString::fromUtf8("dosya hazırlanırken değişti"));
    QByteArray dosya = std::move(o.bayt);
    const bool ayni = o.kimlik.has_value();
    const Baslik yine = bellek_basligi(dosya);
    if (yine.tur != b.tur || yine.w != b.w || yine.h != b.h || yine.renk != b.renk || yine.bit != b.bit)
        return hatali(QString::fromUtf8("dosya hazırlanırken değişti"));
    const uint64_t kusak = diger_ve_kusagi().second;
    const std::optional<QString> kayitli = ayni ? cepteki_karar(*o.kimlik, kusak) : std::nullopt;
    if (kayitli && !kayitli->isEmpty())
        return hatali(*kayitli);
    bool karar = false;
    Veri v = veriden(std::move(dosya), b, kayitli ? Kip::Aktar : Kip::Yap, &karar);
    if (ayni && !kayitli && karar)
        karari_sakla(*o.kimlik, v.hata, kusak);
    return v;
}

// The stream data of the file's bytes `dosya`, whose header `b` tells (see
// Kip); with Kip::Denetle the result tells only whether they decode
// (Veri::hata). `karar`, when given, is set to whether the result is the
// verdict on the bytes (sound, or why they do not decode), not a failure of
// making the streams.
Veri veriden(QByteArray dosya, const Baslik& b, Kip kip, bool* karar)
{
    if (karar)
        *karar = true;
    Veri v;
    switch (b.tur) {
    case Tur::Jpeg: {
        if (kip != Kip::Aktar) {
            auto c = std::make_unique<JpegCozum>();
            if (!jpeg_coz(c.get(), reinterpret_cast<const uchar*>(dosya.constData()), size_t(dosya.size())))
                return hatali(QString::fromUtf8("JPEG çözülemedi: %1").arg(QString::fromUtf8(c->ileti)));
        }
        v.akis = std::move(dosya);
        v.dct = true;
        v.renk = b.renk;
        v.bit = 8;
        return v;
    }
    case Tur::PngAktar:
        if (!idat_topla(dosya, v.akis))
            return hatali(QString::fromUtf8("görüntü verisinin sağlama toplamı tutmuyor"));
        if (kip != Kip::Aktar)
            if (const QString neden = png_verisi_dogrula(v.akis, b.w, b.h, b.renk == 2 ? 3 : 1, b.bit);
                !neden.isEmpty())
                return hatali(neden);
        v.renk = b.renk == 2 ? 3 : 1;
        v.bit = b.bit;
        v.ongorucu = true;
        return v;
    case Tur::PngCoz: {
        PngCozum c;
        c.veri = reinterpret_cast<const uchar*>(dosya.constData());
        c.boy = size_t(dosya.size());
        c.yalniz_denetim = kip == Kip::Denetle;
        if (!png_coz(&c))
            return hatali(QString::fromUtf8("PNG çözülemedi: %1").arg(QString::fromUtf8(c.hata)));
        if (c.w != b.w || c.h != b.h)
            return hatali(QString::fromUtf8("dosya hazırlanırken değişti"));
        if (kip == Kip::Denetle)
            return v;
        dosya = QByteArray();
        QByteArray maske;
        if (!c.renk->bitir(v.akis) || (c.alfa && !c.alfa->bitir(maske))) {
            if (karar)
                *karar = false;
            return hatali(QString::fromUtf8("görüntü sıkıştırılamadı"));
        }
        if (c.saydam)
            v.maske = std::move(maske);
        v.renk = c.kanal >= 3 ? 3 : 1;
        v.bit = 8;
        v.ongorucu = true;
        return v;
    }
    case Tur::Yok:
        break;
    }
    return hatali(QString::fromUtf8("desteklenmeyen resim"));
}

// ---------------------------------------------------------------- cache

struct Girdi {
    QString yol;
    dosya::Damga damga;
    std::shared_ptr<Resim> resim;
};

struct Cep {
    std::mutex kilit;
    std::list<Girdi> girdiler;  // most recently used first
    std::atomic<bool> kapali{false};

    // Drops the data of images no one else holds, oldest first, until the
    // kept data fit the limit. Under the lock.
    void kirp()
    {
        int64_t toplam = 0;
        for (const Girdi& g : girdiler)
            toplam += g.resim->boyut();
        for (auto it = girdiler.end(); toplam > CEP_SINIRI && it != girdiler.begin();) {
            --it;
            if (it->resim.use_count() == 1 && it->resim->hazir()) {
                toplam -= it->resim->boyut();
                it = girdiler.erase(it);
            }
        }
    }
};

// A few worker threads taking tasks in order, started as tasks come; they
// end with the process, dropping the tasks not started.
class Havuz {
public:
    explicit Havuz(int n) : sinir_(n) {}
    ~Havuz()
    {
        {
            std::lock_guard<std::mutex> l(kilit_);
            bitti_ = true;
            isler_.clear();  // waiting readers run their own
        }
        var_.notify_all();
        for (std::thread& t : isciler_)
            t.join();
    }
    void ekle(std::function<void()> is)
    {
        std::lock_guard<std::mutex> l(kilit_);
        isler_.push_back(std::move(is));
        if (bos_ == 0 && static_cast<int>(isciler_.size()) < sinir_)
            isciler_.emplace_back([this] { calis(); });
        else
            var_.notify_one();
    }

private:
    void calis()
    {
        std::unique_lock<std::mutex> l(kilit_);
        while (true) {
            ++bos_;
            var_.wait(l, [this] { return bitti_ || !isler_.empty(); });
            --bos_;
            if (isler_.empty())
                return;
            std::function<void()> is = std::move(isler_.front());
            isler_.pop_front();
            l.unlock();
            is();
            l.lock();
        }
    }

    const int sinir_;
    std::mutex kilit_;
    std::condition_variable var_;
    std::deque<std::function<void()>> isler_;
    std::vector<std::thread> isciler_;
    int bos_ = 0;  // workers waiting for a task
    bool bitti_ = false;
};

// The cache outlives the pool: the pool's tasks are done before it goes.
struct Ortam {
    Cep cep;
    Havuz havuz{std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 4)};
};

Ortam& ortam()
{
    static Ortam o;
    return o;
}

}  // namespace

// ---------------------------------------------------------------- Resim

Resim::Resim(QString yol, int genislik, int yukseklik, std::function<Veri()> is)
    : yol_(std::move(yol)), genislik_(genislik), yukseklik_(yukseklik), is_(std::move(is))
{
}

void Resim::calistir() const
{
    std::function<Veri()> is;
    {
        std::lock_guard<std::mutex> l(kilit_);
        if (durum_ != 0)
            return;
        durum_ = 1;
        is = std::move(is_);
    }
    Veri v;
    try {
        v = is();
    } catch (const std::bad_alloc&) {
        v = hatali(QString::fromUtf8("bellek yetmedi"));
    } catch (...) {
        v = hatali(QString::fromUtf8("resim hazırlanamadı"));
    }
    {
        std::lock_guard<std::mutex> l(kilit_);
        veri_ = std::move(v);
        durum_ = 2;
    }
    bitti_.notify_all();
    Cep& c = ortam().cep;
    std::lock_guard<std::mutex> l(c.kilit);
    c.kirp();
}

const Veri& Resim::veri() const
{
    calistir();
    std::unique_lock<std::mutex> l(kilit_);
    bitti_.wait(l, [this] { return durum_ == 2; });
    return veri_;
}

bool Resim::hazir() const
{
    std::lock_guard<std::mutex> l(kilit_);
    return durum_ == 2;
}

int64_t Resim::boyut() const
{
    std::lock_guard<std::mutex> l(kilit_);
    return durum_ == 2 ? int64_t(veri_.akis.size()) + veri_.maske.size() : 0;
}

bool jpeg_tam(const QByteArray& veri)
{
    if (veri.size() < 2 || uchar(veri[0]) != 0xFF || uchar(veri[1]) != 0xD8)
        return true;
    auto c = std::make_unique<JpegCozum>();
    return jpeg_coz(c.get(), reinterpret_cast<const uchar*>(veri.constData()), size_t(veri.size()));
}

// ---------------------------------------------------------------- hazirla

std::shared_ptr<const Resim> hazirla(const QString& yol)
{
    Ortam& o = ortam();
    if (o.cep.kapali || yol.isEmpty())
        return {};
    const QFileInfo bilgi(yol);
    if (!bilgi.isFile())
        return {};
    const QString tam = bilgi.canonicalFilePath();
    if (tam.isEmpty())
        return {};
    dosya::Damga damga;
    try {
        damga = dosya::damga(tam);
    } catch (const dosya::DosyaHatasi&) {
        return {};
    }
    const auto bul = [&]() -> std::shared_ptr<const Resim> {
        for (auto it = o.cep.girdiler.begin(); it != o.cep.girdiler.end(); ++it) {
            if (it->yol != tam)
                continue;
            if (it->damga != damga) {
                o.cep.girdiler.erase(it);
                return {};
            }
            o.cep.girdiler.splice(o.cep.girdiler.begin(), o.cep.girdiler, it);
            return it->resim;
        }
        return {};
    };
    {
        std::lock_guard<std::mutex> l(o.cep.kilit);
        if (auto r = bul())
            return r;
    }
    dosya::Damga okunan;
    const Baslik b = dosya_basligi(tam, okunan);
    if (b.tur == Tur::Yok)
        return {};
    // The stamp of the file whose header was read: the data task compares
    // the file it reads later with that one.
    damga = okunan;
    auto r = std::make_shared<Resim>(tam, b.w, b.h, [tam, damga, b] { return uret(tam, damga, b); });
    {
        std::lock_guard<std::mutex> l(o.cep.kilit);
        // Another thread may have prepared the same file meanwhile.
        if (auto baska = bul())
            return baska;
        o.cep.girdiler.push_front({tam, damga, r});
        o.cep.kirp();
    }
    o.havuz.ekle([z = std::weak_ptr<const Resim>(r)] {
        if (const auto r = z.lock())
            r->calistir();
    });
    return r;
}

void diger_denetci_ayarla(DigerDenetci denetci)
{
    std::lock_guard<std::mutex> k(denetci_kilidi());
    denetci_yeri() = std::move(denetci);
    ++denetci_kusagi();
}

DigerDenetci diger_denetci()
{
    std::lock_guard<std::mutex> k(denetci_kilidi());
    return denetci_yeri();
}

// ---------------------------------------------------------------- the verdict on a picture file

namespace {

// Whether the bytes of a picture file decode whole, as the PDF would place
// them: JPEG and PNG as the image streams are made (a JPEG the streams do
// not take, as jpeg_tam checks it for the toolkit), anything else by `diger`.
QString veri_karari(const QByteArray& veri, const DigerDenetci& diger, bool& kalici)
{
    kalici = true;
    if (veri.isEmpty())
        return QString::fromUtf8("dosya boş");
    try {
        if (const Baslik b = bellek_basligi(veri); b.tur != Tur::Yok)
            return veriden(veri, b, Kip::Denetle).hata;
        if (veri.size() >= 2 && uchar(veri[0]) == 0xFF && uchar(veri[1]) == 0xD8) {
            // Every scan decoded, whatever the frame (the header is not used).
            Baslik jpeg;
            jpeg.tur = Tur::Jpeg;
            if (const QString neden = veriden(veri, jpeg, Kip::Denetle).hata; !neden.isEmpty())
                return neden;
        }
        return diger ? diger(veri) : QString();
    } catch (const std::bad_alloc&) {
        // Not a verdict on the file: the next check may have the memory.
        kalici = false;
        return QString::fromUtf8("denetlemeye bellek yetmedi");
    } catch (...) {
        kalici = false;
        return QString::fromUtf8("resim denetlenemedi");
    }
}

}  // namespace

QString denetle(const QString& yol, QByteArray& veri)
{
    veri.clear();
    const auto [diger, kusak] = diger_ve_kusagi();
    Okunan o;
    try {
        o = tek_okuma(yol);
    } catch (const dosya::DosyaHatasi& h) {
        if (h.tur() != dosya::DosyaHatasi::Tur::Yok)
            return QString::fromUtf8("dosya okunamadı");
        return QFileInfo::exists(yol) ? QString::fromUtf8("sıradan bir dosya değil")
                                      : QString::fromUtf8("dosya bulunamadı");
    } catch (const std::bad_alloc&) {
        return QString::fromUtf8("dosya belleğe sığmıyor");
    }
    veri = std::move(o.bayt);
    // The verdict is kept only when the bytes read are the file's as it
    // stood before and after the read: one rewritten meanwhile is judged by
    // what was read, and judged again next time.
    if (o.kimlik)
        if (auto karar = cepteki_karar(*o.kimlik, kusak))
            return *karar;
    bool kalici = true;
    const QString karar = veri_karari(veri, diger, kalici);
    if (o.kimlik && kalici)
        karari_sakla(*o.kimlik, karar, kusak);
    return karar;
}

QString denetle(const QString& yol)
{
    if (const std::optional<Kimlik> k = kimligi(yol))
        if (auto karar = cepteki_karar(*k, diger_ve_kusagi().second))
            return *karar;
    QByteArray veri;
    return denetle(yol, veri);
}

namespace test {
void kapat(bool evet) { ortam().cep.kapali = evet; }
void cep_bosalt()
{
    {
        Cep& c = ortam().cep;
        std::lock_guard<std::mutex> l(c.kilit);
        c.girdiler.clear();
    }
    KararCebi& k = karar_cebi();
    std::lock_guard<std::mutex> l(k.kilit);
    k.kararlar.clear();
}
}  // namespace test

}  // namespace nv::resim_akisi
