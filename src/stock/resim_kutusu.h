#pragma once

#include <QByteArray>
#include <QLabel>

class QImage;

namespace kasiva {

// The longest side of a product picture as stored: enough for a touch button and the
// card, small enough that the products' pictures cost little to read and to keep.
inline constexpr int kResimEnBuyukKenar = 480;

// A product picture as STOK.RESIM keeps it: JPEG, scaled down (never up) so that
// neither side is longer than kResimEnBuyukKenar. Empty for an empty image.
QByteArray resimJpeg(const QImage &image);

// The picture box of the product card: shows the JPEG of RESIM and offers, on a right
// click, to load a picture from a file (any format Qt reads), save it to a file, cut,
// copy, paste and delete it. A read-only box offers only saving.
class ResimKutusu : public QLabel {
    Q_OBJECT

public:
    explicit ResimKutusu(QWidget *parent = nullptr);

    const QByteArray &jpeg() const { return m_jpeg; }
    void setJpeg(const QByteArray &jpeg);
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // Loads a picture file; throws AppError when it cannot be read as a picture.
    void loadFile(const QString &path);
    // Writes the picture as it is stored (JPEG); throws AppError when that fails.
    void saveFile(const QString &path) const;
    void setImage(const QImage &image);
    void clearPicture();

Q_SIGNALS:
    void changed();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPicture();
    void loadChosenFile();
    void saveChosenFile();
    void copy() const;
    void paste();

    QByteArray m_jpeg;
    bool m_readOnly = false;
};

} // namespace kasiva
