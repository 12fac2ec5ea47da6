// The block list of the main window's left pane: one row per block, a search
// in the family's Turkish lower case and a filter for blocks without English.
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "nv/json.h"

namespace nv::belge {
class Belge;
}
namespace nv::sozluk {
class Sozluk;
}

namespace nv::pencere {

class BlokModeli : public QAbstractListModel {
public:
    BlokModeli(belge::Belge& belge, const sozluk::Sozluk& sz);

    // Binds a document: search and filter cleared, every row prepared.
    void kur(belge::Belge& belge);
    // One block's row by identifier, or every row (search and filter kept).
    void yenile(const std::optional<QString>& kimlik = std::nullopt);
    // Sets the search text and/or the missing-English filter (none keeps the
    // current value) and refilters.
    void suz(const std::optional<QString>& aranan = std::nullopt, const std::optional<bool>& eksik = std::nullopt);

    int rowCount(const QModelIndex& _p = QModelIndex()) const override;
    QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;

    // The row showing a block; -1 when it has none or is hidden.
    int satir(const QString& kimlik) const;

    // Row text of one block record.
    QString _yazi(const json::Deger& b) const;

    belge::Belge* belge = nullptr;
    const sozluk::Sozluk* sz = nullptr;
    QString aranan;
    bool eksik = false;
    QStringList yazilar;
    QStringList arama;
    QList<int> gorunen;

private:
    void _hazirla();
    void _suz();
    QString _arama_metni(const json::Deger& b) const;
};

}  // namespace nv::pencere
