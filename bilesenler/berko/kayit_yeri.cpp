// Stand-in for Berko's register locator. The profile search, in Berko's
// order:
//   1. the profile file named by the argument ts_profil, or, when that is
//      null, by the environment variable TS_PROFIL (the empty text: none);
//   2. the shared profile named by the first line of
//      <programdata>/TessalBerko/profil_yeri.txt, or, when that profile cannot
//      be read, its cached copy <programdata>/TessalBerko/profil_yeri.kopya.json;
//   3. <programdata>/TessalBerko/profil.json.
// The first profile that names a register folder under
// klasorler.revizyon_kaydi gives it; a profile whose "revizyon_kaydi" member
// is false switches the register off. The system's program-data folder is
// PROGRAMDATA on Windows and /etc elsewhere.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstring>
#include <exception>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "kayit_yeri.h"

namespace {

using Json = nlohmann::json;

thread_local std::string sonuc_metni;

// A text argument, decoded exactly: every leading U+FEFF is a character of the
// text (Qt's decoder would drop the first as a byte-order mark), and U+0000
// stays where it is.
QString metin(const char* s, size_t n)
{
    size_t bom = 0;
    while (n - bom >= 3 && std::memcmp(s + bom, "\xEF\xBB\xBF", 3) == 0)
        bom += 3;
    return QString(static_cast<qsizetype>(bom / 3), QChar(0xFEFF)) +
           QString::fromUtf8(s + bom, static_cast<qsizetype>(n - bom));
}

std::optional<Json> profil_oku(const QString& yol)
{
    // A path holding U+0000 names no file (the system would read it cut short).
    if (yol.isEmpty() || yol.contains(QChar(0)))
        return std::nullopt;
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray b = f.readAll();
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    Json j = Json::parse(b.constData(), b.constData() + b.size(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return std::nullopt;
    return j;
}

// What a profile says: a folder, "" when the register is switched off, none
// when it says nothing.
std::optional<std::string> profil_klasoru(const Json& p)
{
    const auto acik = p.find("revizyon_kaydi");
    if (acik != p.end() && acik->is_boolean() && !acik->get<bool>())
        return std::string();
    const auto k = p.find("klasorler");
    if (k == p.end() || !k->is_object())
        return std::nullopt;
    const auto r = k->find("revizyon_kaydi");
    if (r == k->end() || !r->is_string() || r->get<std::string>().empty())
        return std::nullopt;
    return r->get<std::string>();
}

QString sistem_programdata()
{
#ifdef _WIN32
    return qEnvironmentVariable("PROGRAMDATA");
#else
    return QStringLiteral("/etc");
#endif
}

std::string ara(const char* programdata, size_t pd_uzunlugu, const char* ts_profil, size_t tp_uzunlugu)
{
    QStringList profiller;
    QString oncelikli = ts_profil ? metin(ts_profil, tp_uzunlugu) : qEnvironmentVariable("TS_PROFIL");
    if (!oncelikli.isEmpty())
        profiller << oncelikli;
    const QString pd = programdata ? metin(programdata, pd_uzunlugu) : sistem_programdata();
    if (pd.contains(QChar(0)))
        return std::string();
    const QDir berko(QDir(pd).filePath(QStringLiteral("TessalBerko")));
    for (int i = 0; i < 3; ++i) {
        std::optional<Json> p;
        if (i == 0 && !profiller.isEmpty())
            p = profil_oku(profiller.first());
        else if (i == 1 && !pd.isEmpty()) {
            QFile yer(berko.filePath(QStringLiteral("profil_yeri.txt")));
            if (yer.open(QIODevice::ReadOnly)) {
                const QString ilk = QString::fromUtf8(yer.readLine()).trimmed();
                p = profil_oku(ilk);
                if (!p)
                    p = profil_oku(berko.filePath(QStringLiteral("profil_yeri.kopya.json")));
            }
        } else if (i == 2 && !pd.isEmpty())
            p = profil_oku(berko.filePath(QStringLiteral("profil.json")));
        if (!p)
            continue;
        if (auto k = profil_klasoru(*p))
            return *k;
    }
    return std::string();
}

int cevap(const std::string& s, const char** sonuc, size_t* uzunluk)
{
    sonuc_metni = s;
    *sonuc = sonuc_metni.empty() ? nullptr : sonuc_metni.c_str();
    *uzunluk = sonuc_metni.size();
    return 0;
}

int hata(const char* ileti, const char** sonuc, size_t* uzunluk)
{
    try {
        sonuc_metni = ileti;
        *sonuc = sonuc_metni.c_str();
        *uzunluk = sonuc_metni.size();
    } catch (...) {
        *sonuc = nullptr;
        *uzunluk = 0;
    }
    return 1;
}

}  // namespace

extern "C" {

KAYIT_YERI_DISA extern const char CIKTI_KAYDI[];
const char CIKTI_KAYDI[] = "ciktilar.jsonl";

KAYIT_YERI_DISA int kayit_klasoru(const char* programdata, const char* ts_profil, const char** sonuc,
                                  size_t programdata_uzunlugu, size_t ts_profil_uzunlugu, size_t* uzunluk)
{
    if (!sonuc || !uzunluk)
        return 1;
    try {
        return cevap(ara(programdata, programdata_uzunlugu, ts_profil, ts_profil_uzunlugu), sonuc, uzunluk);
    } catch (const std::exception& h) {
        return hata(h.what(), sonuc, uzunluk);
    } catch (...) {
        return hata("Kayıt klasörü bulunamadı.", sonuc, uzunluk);
    }
}

KAYIT_YERI_DISA int cikti_kaydi_yolu(const char* programdata, const char* ts_profil, const char** sonuc,
                                     size_t programdata_uzunlugu, size_t ts_profil_uzunlugu, size_t* uzunluk)
{
    if (!sonuc || !uzunluk)
        return 1;
    try {
        const std::string k = ara(programdata, programdata_uzunlugu, ts_profil, ts_profil_uzunlugu);
        if (k.empty())
            return cevap(std::string(), sonuc, uzunluk);
        return cevap(QDir(metin(k.data(), k.size())).filePath(QString::fromLatin1(CIKTI_KAYDI)).toStdString(), sonuc,
                     uzunluk);
    } catch (const std::exception& h) {
        return hata(h.what(), sonuc, uzunluk);
    } catch (...) {
        return hata("Kayıt dosyası bulunamadı.", sonuc, uzunluk);
    }
}

}  // extern "C"
