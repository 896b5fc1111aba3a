// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/plot/picture_export.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "write_failure.h"

#include <cerrno>
#include <cstdint>

#include <linux/capability.h>
#include <sys/syscall.h>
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

// Noise: its JPEG is several pages long, so a disk with one page left takes
// the first part of it and refuses the rest.
QImage noisyPicture() {
    QImage image(200, 150, QImage::Format_RGB32);
    std::uint32_t state = 12345;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            state = state * 1664525u + 1013904223u;
            image.setPixel(x, y, state >> 8);
        }
    }
    return image;
}

QByteArray jpegOf(const QImage &image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QByteArrayLiteral("jpeg"));
    writer.setQuality(90);
    return writer.write(image) ? buffer.data() : QByteArray();
}

// Root passes every permission check of files through two capabilities; with
// them out of this thread's effective set, root is held to a folder's mode
// bits like any other user. For other users nothing changes.
class HeldToModeBits {
public:
    HeldToModeBits() {
        if (syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        for (const unsigned capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
            reduced[capability / 32].effective &= ~(1u << capability % 32);
        m_changed = syscall(SYS_capset, &m_header, reduced) == 0;
    }
    ~HeldToModeBits() {
        if (m_changed)
            syscall(SYS_capset, &m_header, m_saved);
    }
    HeldToModeBits(const HeldToModeBits &) = delete;
    HeldToModeBits &operator=(const HeldToModeBits &) = delete;

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_changed = false;
};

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
    const QString folder = path(QStringLiteral("read-only"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString existing = folder + u"/old.jpg";
    writeFile(existing, QByteArrayLiteral("previous picture"));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        const HeldToModeBits asAnyUser;
        QFile probe(folder + u"/probe");
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly)) << "the folder should refuse new files";
        EXPECT_FALSE(savePictureAsJpeg(samplePicture(), folder + u"/new.jpg").isEmpty());
        EXPECT_FALSE(savePictureAsJpeg(samplePicture(), existing).isEmpty());
    }
    EXPECT_EQ(contents(existing), QByteArrayLiteral("previous picture"));
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("old.jpg")});
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The file system refuses a write part way: each time the old picture stays
// whole, no temporary file is left, and the message is the system's reason.
TEST_F(PictureExport, AWriteRefusedPartWayKeepsTheExistingFileAndSaysWhy) {
    const QByteArray previous = QByteArrayLiteral("previous picture");
    const QString plot = path(QStringLiteral("plot.jpg"));
    writeFile(plot, previous);
    const auto jpegSize = static_cast<rlim_t>(jpegOf(samplePicture()).size());
    ASSERT_GT(jpegSize, 2u);
    // Refused at the first byte, in the middle, and at the very last byte.
    for (const rlim_t limit : {rlim_t{0}, jpegSize / 2, jpegSize - 1}) {
        SCOPED_TRACE(testing::Message() << "files limited to " << limit << " bytes");
        QString message;
        {
            const test::FileSizeLimit limited(limit);
            ASSERT_TRUE(limited.active());
            message = savePictureAsJpeg(samplePicture(), plot);
        }
        EXPECT_EQ(message, test::systemMessage(EFBIG));
        EXPECT_EQ(contents(plot), previous);
        EXPECT_EQ(entries(m_dir.path()), QStringList{QStringLiteral("plot.jpg")});
    }
    // The same save with room for the whole picture goes through.
    const test::FileSizeLimit roomy(jpegSize);
    EXPECT_EQ(savePictureAsJpeg(samplePicture(), plot), QString());
    EXPECT_EQ(contents(plot), jpegOf(samplePicture()));
}

TEST_F(PictureExport, AFullDiskKeepsTheExistingFileAndSaysWhy) {
    test::SmallDisk disk(path(QStringLiteral("disk")));
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString folder = path(QStringLiteral("disk/pictures"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QByteArray previous = QByteArrayLiteral("previous picture");
    writeFile(folder + u"/plot.jpg", previous);
    // One page is left: the picture's first page goes in, the rest is refused.
    ASSERT_TRUE(disk.fill(QStringLiteral("filler"), 4096));
    ASSERT_GT(jpegOf(noisyPicture()).size(), 2 * 4096);

    for (const QString &name : {QStringLiteral("plot.jpg"), QStringLiteral("new.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(savePictureAsJpeg(noisyPicture(), folder + u'/' + name),
                  QStringLiteral("No space left on device"));
    }
    EXPECT_EQ(contents(folder + u"/plot.jpg"), previous);
    EXPECT_EQ(entries(folder), QStringList{QStringLiteral("plot.jpg")});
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
