/*
 * Converts any image into the JPEG form that products store, and shows that JPEG in a resizable
 * label with a right-click menu. Pictures from a file, from the clipboard or from setImage all
 * pass through resimJpeg, so m_jpeg then holds scaled JPEG bytes. setJpeg takes stored bytes as
 * they are and does not emit changed(), so showing a record's picture is not reported as an edit.
 * Every other change to the picture emits changed(). showPicture re-decodes m_jpeg after each
 * change and each resize, so the label always matches the bytes.
 */
#include "resim_kutusu.h"

#include "app_error.h"
#include "user_action.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

namespace kasiva {

QByteArray resimJpeg(const QImage &image)
{
    // A null image yields empty bytes, which the box shows as having no picture.
    if (image.isNull())
        return {};
    QImage scaled = image;
    // Pictures are only ever shrunk. For example, 1200×800 becomes 480×320 with its aspect kept,
    // while 300×200 is stored at its own size.
    if (image.width() > kResimEnBuyukKenar || image.height() > kResimEnBuyukKenar)
        scaled = image.scaled(kResimEnBuyukKenar, kResimEnBuyukKenar, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // JPEG has no transparency: transparent parts become white rather than black.
    if (scaled.hasAlphaChannel()) {
        QImage opaque(scaled.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        // The temporary QPainter is destroyed at the end of this statement, which ends painting
        // before opaque is copied into scaled.
        QPainter(&opaque).drawImage(0, 0, scaled);
        scaled = opaque;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 85 on the 0–100 scale of QImage::save.
    if (!scaled.save(&buffer, "JPG", 85))
        throw AppError(QStringLiteral("Resim JPEG olarak kaydedilemedi."));
    return bytes;
}

ResimKutusu::ResimKutusu(QWidget *parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("im_resim"));
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::StyledPanel);
    setMinimumSize(160, 160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // m_jpeg starts empty, so a new box shows the placeholder text.
    showPicture();
}

void ResimKutusu::setJpeg(const QByteArray &jpeg)
{
    // Stored bytes are kept unscaled and not re-encoded, and changed() is not emitted.
    m_jpeg = jpeg;
    showPicture();
}

void ResimKutusu::setImage(const QImage &image)
{
    // A null image clears m_jpeg here, and changed() is still emitted.
    m_jpeg = resimJpeg(image);
    showPicture();
    Q_EMIT changed();
}

void ResimKutusu::clearPicture()
{
    // Clearing a box that is already empty emits nothing.
    if (m_jpeg.isEmpty())
        return;
    m_jpeg.clear();
    showPicture();
    Q_EMIT changed();
}

void ResimKutusu::loadFile(const QString &path)
{
    QImageReader reader(path);
    // A photo taken upright but stored sideways is shown as it was taken.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    // The reader's own error text goes into the AppError.
    if (image.isNull())
        throw AppError(QStringLiteral("Resim okunamadı."), reader.errorString());
    setImage(image);
}

void ResimKutusu::saveFile(const QString &path) const
{
    QFile file(path);
    // A short write counts as a failure, the same as a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(m_jpeg) != m_jpeg.size())
        throw AppError(QStringLiteral("Resim kaydedilemedi."), file.errorString());
}

void ResimKutusu::showPicture()
{
    QImage image;
    if (!m_jpeg.isEmpty())
        image.loadFromData(m_jpeg);
    // Bytes that do not decode also show the placeholder.
    if (image.isNull()) {
        setPixmap({});
        setText(QStringLiteral("Resim Ekle (Sağ Tıklayın)"));
        return;
    }
    // boundedTo keeps the picture from being enlarged. For example, a 480×320 picture in a 200×200
    // content area is scaled to 200×133, but in a 600×600 area it stays 480×320.
    const QSize room = contentsRect().size().boundedTo(image.size());
    setPixmap(QPixmap::fromImage(image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void ResimKutusu::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    showPicture();
}

void ResimKutusu::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // Menu entries depend on whether bytes are present, not on whether they decode.
    const bool hasPicture = !m_jpeg.isEmpty();
    if (!m_readOnly)
        menu.addAction(QStringLiteral("Resim Yükle..."), this,
                       [this] { runAction(this, [this] { loadChosenFile(); }); });
    menu.addAction(QStringLiteral("Resmi Kaydet..."), this, [this] { runAction(this, [this] { saveChosenFile(); }); })
        ->setEnabled(hasPicture);
    if (!m_readOnly) {
        menu.addSeparator();
        menu.addAction(QStringLiteral("Kes"), this,
                       [this] {
                           // The picture is copied before it is cleared, so the clipboard still
                           // receives it.
                           copy();
                           clearPicture();
                       })
            ->setEnabled(hasPicture);
    }
    menu.addAction(QStringLiteral("Kopyala"), this, [this] { copy(); })->setEnabled(hasPicture);
    if (!m_readOnly) {
        // The clipboard is checked once, when the menu opens.
        const QMimeData *clip = QApplication::clipboard()->mimeData();
        menu.addAction(QStringLiteral("Yapıştır"), this, [this] { paste(); })->setEnabled(clip && clip->hasImage());
        menu.addAction(QStringLiteral("Sil"), this, [this] { clearPicture(); })->setEnabled(hasPicture);
    }
    menu.exec(event->globalPos());
}

void ResimKutusu::loadChosenFile()
{
    QStringList patterns;
    // Builds a filter such as "*.png *.jpg" from the formats this Qt build can read.
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    const QString path
        = QFileDialog::getOpenFileName(this, QStringLiteral("Resim Yükle"), {},
                                       QStringLiteral("Resimler (%1);;Tüm Dosyalar (*)").arg(patterns.join(u' ')));
    if (!path.isEmpty())
        loadFile(path);
}

void ResimKutusu::saveChosenFile()
{
    QString path
        = QFileDialog::getSaveFileName(this, QStringLiteral("Resmi Kaydet"), {}, QStringLiteral("JPEG Resmi (*.jpg)"));
    if (path.isEmpty())
        return;
    // A path without a .jpg or .jpeg ending gets ".jpg" appended, because the bytes written are
    // JPEG.
    if (!path.endsWith(QStringLiteral(".jpg"), Qt::CaseInsensitive)
        && !path.endsWith(QStringLiteral(".jpeg"), Qt::CaseInsensitive))
        path += QStringLiteral(".jpg");
    saveFile(path);
}

void ResimKutusu::copy() const
{
    QImage image;
    // If the bytes do not decode, the clipboard is left unchanged.
    if (image.loadFromData(m_jpeg))
        QApplication::clipboard()->setImage(image);
}

void ResimKutusu::paste()
{
    const QImage image = QApplication::clipboard()->image();
    // A clipboard without an image leaves the picture as it was.
    if (!image.isNull())
        setImage(image);
}

} // namespace kasiva
