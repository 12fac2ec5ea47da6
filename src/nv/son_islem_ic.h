// Post-processing's own pieces shared by its source files.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class QFile;

namespace nv::son_islem::ic {

// A stream of an attachment this large (raw bytes) is not written by the PDF
// library's writer, which holds each stream it writes whole, and for a while
// twice over as it grows: a placeholder goes in its place, and the final file
// gets the stream's bytes read in pieces from the attachment's bytes this
// write holds anyway.
inline constexpr int64_t BUYUK_AKIS = int64_t(1) << 20;

// The large streams of the attachments of one write, from the copy of their
// pages to the final file.
class BuyukAkislar {
public:
    BuyukAkislar();
    ~BuyukAkislar();
    BuyukAkislar(const BuyukAkislar&) = delete;
    BuyukAkislar& operator=(const BuyukAkislar&) = delete;

    // Before the pages of the attachment reader `q` are copied: marks each
    // stream of at least BUYUK_AKIS raw bytes that the library's writer
    // would write as it is (one filter it does not decode, Flate and the
    // image filters), and keeps a copy of it reading the attachment's bytes.
    void isaretle(QPDF& q);
    // After the copy: takes the marks off the attachment's own streams.
    void isaretleri_kaldir();
    // Before the write: the marked streams the output `w` holds get their
    // placeholders, made this write's own by `tohum` (the digests of all its
    // attachments: no attachment can hold a placeholder made from its own
    // digest). False when it holds none.
    bool yer_tut(QPDF& w, const std::string& tohum);
    // Reads the writer's output `kaynak` (a file holding the placeholders)
    // and finds every placeholder, its dictionary and the cross-reference
    // table. False, with nothing written anywhere, where the output is not
    // the writer's as expected: the caller then puts the streams back
    // (geri_al) and lets the library write them.
    bool oku(std::FILE* kaynak);
    // Writes the output read by oku into `hedef`, each placeholder replaced
    // by its stream's bytes read in pieces, its /Filter and /Length set
    // right and the cross-reference table moved with them. Throws
    // std::runtime_error when a stream cannot be read or `hedef` written.
    void yaz(std::FILE* hedef);
    // Puts every placeholder's stream back: it reads the attachment's bytes
    // again, as before yer_tut.
    void geri_al();

private:
    struct Akis {
        QPDFObjectHandle kaynak;  // the attachment's stream (marked)
        QPDFObjectHandle asil;    // a copy of it reading the attachment's bytes
        std::string suzgec;       // its /Filter (a name), unparsed
    };
    struct Yer {
        size_t akis = 0;
        QPDFObjectHandle nesne;  // the output's stream
        std::string veri;        // the placeholder's data
        // Where its pieces lie in the writer's output (oku).
        size_t suzgec = 0, suzgec_son = 0;  // " /Filter /NuvelYer"
        size_t boy = 0, boy_son = 0;        // the /Length digits
        size_t konum = 0;                   // the data; 0: not in the output
        int64_t uzunluk = 0;                // the stream's own bytes
    };
    bool oku_(std::FILE* kaynak);

    const std::string isaret_;  // the mark's key
    std::string yer_suzgeci_;   // " /Filter /<the placeholders' filter>"
    std::vector<Akis> akislar_;
    std::vector<Yer> yerler_;  // after oku, in the order of the output
    std::unique_ptr<QFile> cikti_;
    const char* bayt_ = nullptr;
    size_t boyut_ = 0;
    size_t xref_ = 0, girdi_ = 0, girdi_sayisi_ = 0, startxref_ = 0;
};

}  // namespace nv::son_islem::ic
