// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/picture_export.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <unistd.h>

namespace karvela {
namespace {

QImage samplePicture() {
    QImage image(123, 45, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int x = 0; x < 123; ++x)
        image.setPixel(x, x * 45 / 123, qRgb(255, 0, 0));
    return image;
}

QByteArray contents(const QString &fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeFile(const QString &fileName, const QByteArray &bytes) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QStringList entries(const QString &folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

class PictureExport : public testing::Test {
protected:
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

TEST_F(PictureExport, WritesJpegAtQuality90WhateverTheExtension) {
    ASSERT_TRUE(m_dir.isValid());
    const QImage picture = samplePicture();
    QBuffer expected;
    expected.open(QIODevice::WriteOnly);
    QImageWriter reference(&expected, QByteArrayLiteral("jpeg"));
    reference.setQuality(90);
    ASSERT_TRUE(reference.write(picture));

    for (const QString &name : {QStringLiteral("plot.jpg"), QStringLiteral("plot.png"),
                                QStringLiteral("plot.bmp"), QStringLiteral("plot")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(savePictureAsJpeg(picture, path(name)), QString());
        const QByteArray bytes = contents(path(name));
        ASSERT_GE(bytes.size(), 2);
        EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
        EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
        EXPECT_EQ(bytes, expected.data());

        QImageReader reader(path(name));
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArrayLiteral("jpeg"));
        EXPECT_EQ(reader.read().size(), picture.size());
    }
    EXPECT_EQ(entries(m_dir.path()).size(), 4);
}

TEST_F(PictureExport, ReplacesAnExistingFile) {
    writeFile(path(QStringLiteral("plot.jpg")), QByteArrayLiteral("previous picture"));
    EXPECT_EQ(savePictureAsJpeg(samplePicture(), path(QStringLiteral("plot.jpg"))), QString());
    EXPECT_TRUE(contents(path(QStringLiteral("plot.jpg"))).startsWith("\xFF\xD8"));
    EXPECT_EQ(entries(m_dir.path()), QStringList{QStringLiteral("plot.jpg")});
}

TEST_F(PictureExport, UnwritableFolderGivesAnErrorAndCreatesNothing) {
    writeFile(path(QStringLiteral("a file")), QByteArrayLiteral("not a folder"));
    // Both hold even for root, who may write into any existing folder.
    for (const QString &folder : {QStringLiteral("missing folder"), QStringLiteral("a file")}) {
        SCOPED_TRACE(folder.toStdString());
        const QString message = savePictureAsJpeg(samplePicture(), path(folder + u"/plot.jpg"));
        EXPECT_FALSE(message.isEmpty());
    }
    EXPECT_EQ(entries(m_dir.path()), QStringList{QStringLiteral("a file")});
    EXPECT_EQ(contents(path(QStringLiteral("a file"))), QByteArrayLiteral("not a folder"));
}

// The folder refuses the new file (and its temporary twin) but not the
// existing file: the existing picture must survive the failed save.
TEST_F(PictureExport, ReadOnlyFolderGivesAnErrorAndKeepsItsFiles) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; see FailedSaveKeepsTheExistingFile";
    const QString folder = path(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString existing = folder + u"/old.jpg";
    writeFile(existing, QByteArrayLiteral("previous picture"));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_FALSE(savePictureAsJpeg(samplePicture(), folder + u"/new.jpg").isEmpty());
    EXPECT_FALSE(savePictureAsJpeg(samplePicture(), existing).isEmpty());
    EXPECT_EQ(contents(existing), QByteArrayLiteral("previous picture"));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("old.jpg")});
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A save that fails after the file was opened must leave the old picture.
TEST_F(PictureExport, FailedSaveKeepsTheExistingFile) {
    const QByteArray previous = QByteArrayLiteral("previous picture");

    // The encoder refuses an empty image.
    const QString plot = path(QStringLiteral("plot.jpg"));
    writeFile(plot, previous);
    EXPECT_FALSE(savePictureAsJpeg(QImage(), plot).isEmpty());
    EXPECT_EQ(contents(plot), previous);

    // A name of 250 characters can be opened and written in place, but the
    // new file's temporary name beside it (the name plus a suffix) exceeds
    // the 255 bytes a file name may have, so the replacement cannot be put
    // in place: what a folder that refuses new files does, for root too.
    const QString longName = path(QString(250, u'p'));
    writeFile(longName, previous);
    EXPECT_FALSE(savePictureAsJpeg(samplePicture(), longName).isEmpty());
    EXPECT_EQ(contents(longName), previous);

    EXPECT_EQ(entries(m_dir.path()).size(), 2);
}

} // namespace
} // namespace karvela
