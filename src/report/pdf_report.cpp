// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/pdf_report.h"

#include "report/chart_painter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace karvela {

namespace {

// Qt 6.4's QSaveFile takes a short write without an error and commit() then
// puts a short file in place, and the PDF engine never looks at what a write
// returned. So the PDF goes through this device, which insists on every byte
// and keeps the system's reason of the first refusal.
class CheckedDevice : public QIODevice {
public:
    explicit CheckedDevice(QFileDevice &file) : m_file(file) { open(QIODevice::WriteOnly); }

    bool failed() const { return m_failed; }
    QString reason() const { return m_reason; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override {
        if (m_failed)
            return -1;
        qint64 left = length;
        while (left > 0) {
            const qint64 written = m_file.write(data, left);
            if (written <= 0) {
                m_failed = true;
                m_reason = m_file.error() != QFileDevice::NoError
                               ? m_file.errorString()
                               : QStringLiteral("the file could not be written");
                return -1;
            }
            data += written;
            left -= written;
        }
        return length;
    }

private:
    QFileDevice &m_file;
    bool m_failed = false;
    QString m_reason;
};

QString text(const std::string &s) {
    return QString::fromStdString(s);
}

// Sizes in points; the layout turns them into the writer's device pixels.
constexpr double BodyPoints = 9.5;
constexpr double TablePoints = 8.5;
constexpr double SmallestTablePoints = 5.5;
constexpr double FooterPoints = 8;
constexpr double TitlePoints = 17;
constexpr double HeadingPoints = 12.5;
constexpr double CellPaddingPoints = 4;

const QColor HeaderFill(0xe4, 0xe7, 0xeb);
const QColor StripeFill(0xf5, 0xf6, 0xf8);
const QColor RuleColour(0x70, 0x70, 0x70);

// One layout of the document on the writer's pages. It runs twice: first
// without a painter, to count the pages, then painting, with the count for
// the footers. Both runs measure alike, so they break the pages alike.
// The steps of one layout, for the progress: a block, or a row of a table.
std::size_t stepsOf(const ReportDocument &document) {
    std::size_t steps = document.blocks.size();
    for (const ReportBlock &block : document.blocks) {
        if (const auto *t = std::get_if<ReportTable>(&block))
            steps += t->rows.size();
    }
    return std::max<std::size_t>(steps, 1);
}

// How far the two layouts got, told to ReportProgress now and then; and
// whether to stop.
class Progress {
public:
    Progress(const ReportProgress &progress, std::size_t stepsPerLayout)
        : m_progress(progress), m_total(2.0 * static_cast<double>(stepsPerLayout)) {}

    // False once stopped.
    bool step() {
        ++m_done;
        if (m_done % Every != 0)
            return true;
        if (m_progress.fractionDone)
            m_progress.fractionDone(std::min(1.0, static_cast<double>(m_done) / m_total));
        return !stopped();
    }
    bool stopped() const { return m_progress.stop && m_progress.stop->load(); }

private:
    // A step is microseconds; looking every 32 keeps a stop well under a
    // tenth of a second.
    static constexpr std::size_t Every = 32;
    const ReportProgress &m_progress;
    double m_total;
    std::size_t m_done = 0;
};

class Layout {
public:
    Layout(QPdfWriter &writer, QPainter *painter, const ReportDocument &document, int pageCount,
           Progress &progress)
        : m_writer(writer), m_painter(painter), m_document(document), m_pageCount(pageCount),
          m_progress(progress), m_pt(writer.resolution() / 72.0), m_width(writer.width()),
          m_bottom(writer.height() - 26 * m_pt) {}

    // The pages used; 0 when the writer refused a new page or the layout was
    // stopped.
    int run() {
        startPage();
        title();
        const std::vector<ReportBlock> &blocks = m_document.blocks;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            if (!m_progress.step())
                return 0;
            // A heading and the paragraphs under it go to the next page with
            // what they introduce when that does not fit below them.
            if (std::holds_alternative<ReportHeading>(blocks[i]) && !room(leadHeight(i)))
                return 0;
            if (!std::visit([this](const auto &b) { return place(b); }, blocks[i]))
                return 0;
        }
        if (!signature())
            return 0;
        return m_page;
    }

private:
    QFont font(double points, bool bold = false) const {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setStyleHint(QFont::SansSerif);
        f.setPointSizeF(points);
        f.setBold(bold);
        // Any letter spacing turns Qt's ligatures off: "fi" stays two letters,
        // so that a search in the PDF finds "confidence" and "coefficients".
        // (The spacing is kept in 1/64 pixel steps: 1/32 of a pixel at 600 dpi.)
        f.setLetterSpacing(QFont::AbsoluteSpacing, 1.0 / 32);
        return f;
    }

    QFontMetricsF metrics(const QFont &f) const { return QFontMetricsF(f, &m_writer); }

    // The heights of the blocks from i on that must share a page: a heading,
    // the paragraphs under it, and the start of what follows them (a chart whole, a
    // table's header and first row, a few lines of anything else).
    double leadHeight(std::size_t i) const {
        const std::vector<ReportBlock> &blocks = m_document.blocks;
        const QFont body = font(BodyPoints);
        double height = 0;
        for (; i < blocks.size(); ++i) {
            if (const auto *h = std::get_if<ReportHeading>(&blocks[i])) {
                height +=
                    12 * m_pt + wrappedHeight(font(HeadingPoints, true), m_width, text(h->text));
            } else if (const auto *p = std::get_if<ReportParagraph>(&blocks[i])) {
                height += 4 * m_pt + wrappedHeight(body, m_width, text(p->text));
            } else if (const auto *c = std::get_if<ReportChart>(&blocks[i])) {
                return height + std::min(m_width * c->aspect, m_bottom);
            } else if (const auto *t = std::get_if<ReportTable>(&blocks[i])) {
                if (t->header.empty())
                    return height;
                const TableGeometry g = tableGeometry(*t);
                return height + g.lineHeight +
                       (t->rows.empty() ? 0 : rowHeight(g, *t, t->rows.front()));
            } else {
                return height + 3 * metrics(body).height();
            }
        }
        return height;
    }

    double wrappedHeight(const QFont &f, double width, const QString &s) const {
        return metrics(f)
            .boundingRect(QRectF(0, 0, width, 1e9), Qt::TextWordWrap | Qt::AlignLeft, s)
            .height();
    }

    void drawText(const QFont &f, const QRectF &rect, int flags, const QString &s) {
        if (!m_painter)
            return;
        m_painter->setFont(f);
        m_painter->setPen(Qt::black);
        m_painter->drawText(rect, flags, s);
    }

    void startPage() {
        m_y = 0;
        footer();
    }

    bool newPage() {
        if (m_painter && !m_writer.newPage())
            return false;
        ++m_page;
        startPage();
        return true;
    }

    // Room for height below the current line, on a new page if need be.
    bool room(double height) {
        if (m_y + height <= m_bottom || m_y == 0)
            return true;
        return newPage();
    }

    void footer() {
        if (!m_painter)
            return;
        const QFont f = font(FooterPoints);
        const double lineHeight = metrics(f).height();
        const double top = m_bottom + 10 * m_pt;
        m_painter->setPen(QPen(RuleColour, 0.5 * m_pt));
        m_painter->drawLine(QPointF(0, top), QPointF(m_width, top));
        const QRectF line(0, top + 3 * m_pt, m_width, lineHeight);
        drawText(f, line, Qt::AlignLeft | Qt::AlignVCenter, text(m_document.program));
        drawText(f, line, Qt::AlignHCenter | Qt::AlignVCenter, text(m_document.date));
        drawText(f, line, Qt::AlignRight | Qt::AlignVCenter,
                 QStringLiteral("Page %1 of %2").arg(m_page).arg(m_pageCount));
    }

    void title() {
        const QFont big = font(TitlePoints, true);
        const double h = wrappedHeight(big, m_width, text(m_document.title));
        drawText(big, QRectF(0, m_y, m_width, h), Qt::TextWordWrap | Qt::AlignLeft,
                 text(m_document.title));
        m_y += h + 2 * m_pt;
        const QFont small = font(BodyPoints);
        const QString line =
            text(m_document.program) + QStringLiteral(" \u00b7 ") + text(m_document.date);
        const double lh = metrics(small).height();
        drawText(small, QRectF(0, m_y, m_width, lh), Qt::AlignLeft, line);
        m_y += lh + 4 * m_pt;
        if (m_painter) {
            m_painter->setPen(QPen(RuleColour, 0.75 * m_pt));
            m_painter->drawLine(QPointF(0, m_y), QPointF(m_width, m_y));
        }
        m_y += 6 * m_pt;
    }

    bool place(const ReportHeading &h) {
        const QFont f = font(HeadingPoints, true);
        const double height = wrappedHeight(f, m_width, text(h.text));
        if (m_y > 0)
            m_y += 8 * m_pt;
        drawText(f, QRectF(0, m_y, m_width, height), Qt::TextWordWrap | Qt::AlignLeft,
                 text(h.text));
        m_y += height + 4 * m_pt;
        return true;
    }

    bool place(const ReportParagraph &p) {
        const QFont f = font(BodyPoints);
        const double height = wrappedHeight(f, m_width, text(p.text));
        if (!room(height))
            return false;
        drawText(f, QRectF(0, m_y, m_width, height), Qt::TextWordWrap | Qt::AlignLeft,
                 text(p.text));
        m_y += height + 4 * m_pt;
        return true;
    }

    bool place(const ReportKeyValues &list) {
        const QFont keyFont = font(BodyPoints, true);
        const QFont valueFont = font(BodyPoints);
        double keyWidth = 0;
        for (const auto &row : list.rows)
            keyWidth = std::max(keyWidth, metrics(keyFont).horizontalAdvance(text(row.first)));
        keyWidth = std::min(keyWidth + 2 * CellPaddingPoints * m_pt, 0.4 * m_width);
        const double valueWidth = m_width - keyWidth;
        for (const auto &[key, value] : list.rows) {
            const double height =
                std::max(wrappedHeight(keyFont, keyWidth - CellPaddingPoints * m_pt, text(key)),
                         wrappedHeight(valueFont, valueWidth, text(value))) +
                2 * m_pt;
            if (!room(height))
                return false;
            drawText(keyFont, QRectF(0, m_y, keyWidth - CellPaddingPoints * m_pt, height),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text(key));
            drawText(valueFont, QRectF(keyWidth, m_y, valueWidth, height),
                     Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text(value));
            m_y += height;
        }
        m_y += 4 * m_pt;
        return true;
    }

    struct TableGeometry {
        QFont font;
        QFont headerFont;
        std::vector<double> left;  // of each column
        std::vector<double> width; // of each column
        double lineHeight = 0;
    };

    // Columns as wide as their widest text, the table as wide as the page;
    // a table too wide for the page at its usual size gets a smaller font.
    TableGeometry tableGeometry(const ReportTable &t) const {
        const std::size_t columns = t.header.size();
        const auto natural = [&](double points) {
            const QFontMetricsF plain = metrics(font(points));
            const QFontMetricsF bold = metrics(font(points, true));
            std::vector<double> widths(columns, 0);
            for (std::size_t c = 0; c < columns; ++c)
                widths[c] = bold.horizontalAdvance(text(t.header[c]));
            for (const auto &row : t.rows) {
                // The last cell of a short row runs on over the columns after it.
                const std::size_t measured =
                    row.size() < columns && !row.empty() ? row.size() - 1 : row.size();
                for (std::size_t c = 0; c < std::min(measured, columns); ++c)
                    widths[c] = std::max(widths[c], plain.horizontalAdvance(text(row[c])));
            }
            for (double &w : widths)
                w += 2 * CellPaddingPoints * m_pt * points / TablePoints;
            return widths;
        };
        double points = TablePoints;
        std::vector<double> widths = natural(points);
        double total = 0;
        for (const double w : widths)
            total += w;
        if (total > m_width) {
            points = std::max(SmallestTablePoints, points * m_width / total);
            widths = natural(points);
            total = 0;
            for (const double w : widths)
                total += w;
        }
        // A narrow table keeps its own width rather than spreading a few
        // columns over the page.
        const double extra = total < 0.6 * m_width
                                 ? 0
                                 : std::max(0.0, (m_width - total) / static_cast<double>(columns));
        TableGeometry g{font(points), font(points, true), {}, {}, 0};
        double x = 0;
        for (const double w : widths) {
            g.left.push_back(x);
            g.width.push_back(w + extra);
            x += w + extra;
        }
        g.lineHeight = metrics(g.font).height() + 2 * m_pt * points / TablePoints;
        return g;
    }

    void tableRow(const TableGeometry &g, const ReportTable &t, const std::vector<std::string> &row,
                  bool header, double height, bool stripe) {
        if (!m_painter)
            return;
        const double right = g.left.back() + g.width.back();
        if (header || stripe) {
            m_painter->fillRect(QRectF(0, m_y, right, height), header ? HeaderFill : StripeFill);
        }
        const double pad = CellPaddingPoints * m_pt * g.font.pointSizeF() / TablePoints;
        const std::size_t columns = t.header.size();
        for (std::size_t c = 0; c < std::min(row.size(), columns); ++c) {
            const bool spans = !header && c + 1 == row.size() && row.size() < columns;
            const double cellRight = spans ? right : g.left[c] + g.width[c];
            const QRectF cell(g.left[c] + pad, m_y, cellRight - g.left[c] - 2 * pad, height);
            const bool alignRight = !spans && c < t.numeric.size() && t.numeric[c];
            // Only a cell that runs on wraps; the others were measured to fit.
            drawText(header ? g.headerFont : g.font, cell,
                     (alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter |
                         (spans ? Qt::TextWordWrap : 0),
                     text(row[c]));
        }
        if (header) {
            m_painter->setPen(QPen(RuleColour, 0.6 * m_pt));
            m_painter->drawLine(QPointF(0, m_y + height), QPointF(right, m_y + height));
        }
    }

    double rowHeight(const TableGeometry &g, const ReportTable &t,
                     const std::vector<std::string> &row) const {
        const std::size_t columns = t.header.size();
        if (row.empty() || row.size() >= columns)
            return g.lineHeight;
        const std::size_t c = row.size() - 1;
        const double pad = CellPaddingPoints * m_pt * g.font.pointSizeF() / TablePoints;
        const double width = g.left.back() + g.width.back() - g.left[c] - 2 * pad;
        return std::max(g.lineHeight, wrappedHeight(g.font, width, text(row[c])) + pad);
    }

    bool place(const ReportTable &t) {
        if (t.header.empty())
            return true;
        const TableGeometry g = tableGeometry(t);
        const double headerHeight = g.lineHeight;
        const double firstRow = t.rows.empty() ? 0 : rowHeight(g, t, t.rows.front());
        if (!room(headerHeight + firstRow))
            return false;
        tableRow(g, t, t.header, true, headerHeight, false);
        m_y += headerHeight;
        for (std::size_t r = 0; r < t.rows.size(); ++r) {
            if (!m_progress.step())
                return false;
            const double height = rowHeight(g, t, t.rows[r]);
            if (m_y + height > m_bottom) {
                // The rest on the next page, under the header again.
                if (!newPage())
                    return false;
                tableRow(g, t, t.header, true, headerHeight, false);
                m_y += headerHeight;
            }
            tableRow(g, t, t.rows[r], false, height, r % 2 == 1);
            m_y += height;
        }
        if (m_painter) {
            m_painter->setPen(QPen(RuleColour, 0.6 * m_pt));
            m_painter->drawLine(QPointF(0, m_y), QPointF(g.left.back() + g.width.back(), m_y));
        }
        m_y += 6 * m_pt;
        return true;
    }

    bool place(const ReportChart &c) {
        const double height = std::min(m_width * c.aspect, m_bottom);
        if (!room(height))
            return false;
        if (m_painter) {
            m_painter->save();
            paintChart(*m_painter, QRectF(0, m_y, m_width, height), c.chart);
            m_painter->restore();
        }
        m_y += height + 8 * m_pt;
        return true;
    }

    // One line to fill in by hand for each person who signs, its name, date
    // and signature side by side; the lines are kept together.
    bool signature() {
        if (m_document.signature.empty())
            return true;
        const QFont f = font(BodyPoints);
        const QFont roleFont = font(BodyPoints, true);
        const double line = 30 * m_pt;
        if (!room(12 * m_pt + line * static_cast<double>(m_document.signature.size())))
            return false;
        m_y += 12 * m_pt;
        double roleWidth = 0;
        for (const std::string &role : m_document.signature)
            roleWidth = std::max(roleWidth, metrics(roleFont).horizontalAdvance(text(role)));
        roleWidth += 8 * m_pt;
        // The name and the signature get the room; the date a third of it.
        constexpr double Shares[] = {0.4, 0.2, 0.4};
        const double gap = 10 * m_pt;
        const double fields = m_width - roleWidth - gap * (std::size(Shares) - 1);
        const double height = metrics(f).height();
        for (const std::string &role : m_document.signature) {
            m_y += line;
            drawText(roleFont, QRectF(0, m_y - height, roleWidth, height),
                     Qt::AlignLeft | Qt::AlignBottom, text(role));
            double x = roleWidth;
            for (std::size_t i = 0; i < std::size(Shares); ++i) {
                const double width = fields * Shares[i];
                const QString label = text(SignatureFields[i]);
                const double labelWidth = metrics(f).horizontalAdvance(label) + 4 * m_pt;
                drawText(f, QRectF(x, m_y - height, labelWidth, height),
                         Qt::AlignLeft | Qt::AlignBottom, label);
                if (m_painter) {
                    m_painter->setPen(QPen(Qt::black, 0.5 * m_pt));
                    m_painter->drawLine(QPointF(x + labelWidth, m_y), QPointF(x + width, m_y));
                }
                x += width + gap;
            }
        }
        return true;
    }

    QPdfWriter &m_writer;
    QPainter *m_painter;
    const ReportDocument &m_document;
    int m_pageCount;
    Progress &m_progress;
    double m_pt;     // device pixels per point
    double m_width;  // of the text
    double m_bottom; // of the text, above the footer
    double m_y = 0;
    int m_page = 1;
};

void setUp(QPdfWriter &writer, const ReportDocument &document) {
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 16, 18, 14), QPageLayout::Millimeter));
    writer.setTitle(text(document.title));
    writer.setCreator(text(document.program));
}

} // namespace

namespace {

// Lays the document out on the device; false when it could not be drawn.
bool paint(const ReportDocument &document, CheckedDevice &device, Progress &progress) {
    bool painted = false;
    QPdfWriter writer(&device);
    setUp(writer, document);
    const int pages = Layout(writer, nullptr, document, 0, progress).run();
    QPainter painter;
    if (pages > 0 && painter.begin(&writer)) {
        painted = Layout(writer, &painter, document, pages, progress).run() == pages;
        painted = painter.end() && painted;
    }
    return painted;
}

} // namespace

std::optional<std::string> writeReportPdf(const ReportDocument &document, const std::string &path) {
    return writeReportPdf(document, path, ReportProgress{});
}

std::optional<std::string> writeReportPdf(const ReportDocument &document, const std::string &path,
                                          const ReportProgress &reportProgress) {
    const QString fileName = QFile::decodeName(path.c_str());
    const auto failure = [&](const QString &reason) {
        return std::optional<std::string>(path + ": cannot write: " + reason.toStdString());
    };
    const auto systemFailure = [&](int error) {
        return failure(QString::fromLocal8Bit(std::strerror(error)));
    };
    // A regular file (or a new one) is replaced whole; what is none (a FIFO a
    // viewer reads, /dev/null) cannot be and is written in order instead.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return systemFailure(EISDIR);
        if (!S_ISREG(status.st_mode)) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd < 0)
                return systemFailure(errno);
            QFile file;
            if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                           QFileDevice::AutoCloseHandle)) {
                ::close(fd);
                return failure(file.errorString());
            }
            CheckedDevice device(file);
            Progress progress(reportProgress, stepsOf(document));
            const bool painted = paint(document, device, progress);
            if (progress.stopped())
                return failure(QStringLiteral("stopped before the end"));
            if (device.failed())
                return failure(device.reason());
            if (!painted)
                return failure(QStringLiteral("the PDF could not be drawn"));
            return std::nullopt;
        }
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(file.errorString());
    CheckedDevice device(file);
    Progress progress(reportProgress, stepsOf(document));
    const bool painted = paint(document, device, progress);
    if (progress.stopped()) {
        file.cancelWriting();
        return failure(QStringLiteral("stopped before the end"));
    }
    if (device.failed()) {
        file.cancelWriting();
        return failure(device.reason());
    }
    if (!painted) {
        file.cancelWriting();
        return failure(QStringLiteral("the PDF could not be drawn"));
    }
    if (!file.commit())
        return failure(file.errorString());
    return std::nullopt;
}

} // namespace karvela
