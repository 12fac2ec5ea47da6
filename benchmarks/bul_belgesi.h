// The document of the search and window measurements: a bilingual document
// of n blocks (paragraphs, tables, residual risks, shared blocks, placeholders
// of the three kinds), the same for every run. "makine" is the frequent word
// (6,750 matches in 5,000 blocks), "kavrama" the rare one.
#pragma once

#include <QString>

#include "nv/belge.h"
#include "nv/json.h"

namespace nv::olcum {

// Paired with `EN` by index. `bul_belgesi` picks from both with `i % 4`, so the two arrays must
// keep four entries each in the same order.
inline const char* const TR[] = {
    "Makine çalışırken koruyucu kapağı açmayın; {terim:Koruma İletkeni} bağlı olmalıdır.",
    "Bakım öncesinde makinenin enerjisini kesin ve kilitleyin. IŞIK perdesi sınanmalıdır.",
    "Operatör, makine başında kişisel koruyucu donanım kullanır ({doldur:eldiven türü}).",
    "Yağ seviyesi haftada bir kontrol edilir; eksikse {alan:yag_turu} ile tamamlanır.",
};
inline const char* const EN[] = {
    "Do not open the guard while the machine runs; the {terim:Koruma İletkeni} must be connected.",
    "Before maintenance switch the machine off and lock it out. Test the LIGHT curtain.",
    "The operator wears personal protective equipment at the machine ({doldur:glove type}).",
    "Check the oil level weekly; top up with {alan:yag_turu} when low.",
};

// The frequent word can be counted from the loop: with 5,000 blocks, three of the four Turkish
// sentences hold it (3,750 matches), and each of the 500 tables adds one in its column titles and
// five in its rows (3,000). Changing a sentence, the row count or a remainder below changes the
// 6,750.
inline nv::belge::Belge bul_belgesi(int n)
{
    using nv::json::Deger;
    Deger bloklar = Deger::array();
    Deger ortak = Deger::object();
    for (int i = 0; i < n; ++i) {
        const std::string kimlik = "b" + QString::number(i).rightJustified(8, QLatin1Char('0')).toStdString();
        Deger b = Deger::object();
        b["kimlik"] = kimlik;
        b["surum"] = 1;
        b["durum"] = i % 3 ? "onayli" : "taslak";
        std::string tr = TR[i % 4];
        std::string en = EN[i % 4];
        // Blocks 0, 997, 1994 and so on, which makes six in 5,000 blocks.
        if (i % 997 == 0) {  // the rare word
            tr += " Kavrama ayarı.";
            en += " Clutch setting.";
        }
        b["metin"] = {{"tr", tr}, {"en", en}};
        // The two special kinds cannot collide: a table's index ends in 9, a residual risk's in 7
        // (7, 57, 107).
        if (i % 10 == 9) {
            b["tur"] = "tablo";
            b["sutunlar"] = Deger::array({{{"tr", "Parça"}, {"en", "Part"}},
                                          {{"tr", "Makine kodu"}, {"en", "Machine code"}},
                                          {{"tr", "Not"}, {"en", "Note"}}});
            Deger satirlar = Deger::array();
            for (int r = 0; r < 5; ++r)
                satirlar.push_back(Deger::array({{{"tr", "Makine parçası"}, {"en", "Machine part"}},
                                                 "M-" + std::to_string(r),
                                                 {{"tr", "Yağlanır"}, {"en", "Lubricated"}}}));
            b["satirlar"] = satirlar;
        } else if (i % 50 == 7) {
            b["tur"] = "kalan_risk";
            b["baglar"] = Deger::array({{{"tur", "risk"}, {"risk_no", i}, {"madde", 1}}});
        } else {
            b["tur"] = "paragraf";
        }
        // A shared block stays in the block list as well; this entry only refers to it by its
        // identifier. Such an index ends in 2, so the block is a paragraph.
        if (i % 100 == 42)
            ortak[kimlik] = {{"kaynak_belge", "n00000001"}};
        bloklar.push_back(std::move(b));
    }
    Deger kayit = Deger::object();
    kayit["bicim"] = "nuvel-belge-1";
    kayit["bloklar"] = std::move(bloklar);
    kayit["ortak_bloklar"] = std::move(ortak);
    // The reference names block 19, a table, which exists only from 20 blocks on.
    if (n > 19)
        kayit["karvo_bilgisi"] = {{"bloklar", {{"standartlar", "b00000019"}}}};
    return nv::belge::Belge(kayit);
}


}  // namespace nv::olcum
