// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/calibration/curve_file.h"

#include "core/calibration/dose_point.h"
#include "core/text/number_text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace karvela {

namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// ---- writing ------------------------------------------------------------------------------

// The library writes a double in the fewest digits that read back to it, and
// a value that is not finite as null.
ordered_json numberValue(double value) {
    return value == 0 ? 0.0 : value; // no negative zero: a saved file never held one
}

ordered_json numberValue(const std::optional<double> &value) {
    return value ? numberValue(*value) : ordered_json();
}

ordered_json integerValue(const std::optional<std::int64_t> &value) {
    return value ? ordered_json(*value) : ordered_json();
}

template <typename Name> ordered_json nameValue(const std::optional<Name> &value) {
    return value ? ordered_json(std::string(nameOf(*value))) : ordered_json();
}

// Escaped by the JSON library; bytes that are not UTF-8 become U+FFFD, so
// that whatever a caller put in, the file stays readable.
std::string stringText(std::string_view text) {
    return json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
}

// C has to stay first: coefficientObject() puts a comma before every other coefficient.
constexpr std::array<Coefficient, CoefficientCount> AllCoefficients{CoefficientC, CoefficientAlpha,
                                                                    CoefficientBeta};

// {"C": ..., "alpha": ..., "beta": ...}
template <typename Value>
ordered_json coefficientObject(const std::array<Value, CoefficientCount> &values) {
    ordered_json out = ordered_json::object();
    for (const Coefficient c : AllCoefficients)
        out[std::string(nameOf(c))] = numberValue(values[c]);
    return out;
}

// ---- reading ------------------------------------------------------------------------------

// A refusal of the file's content, by the key it is about.
struct ContentError {
    // There is no line or column beside it, because the parsed values do not keep the place they
    // came from; the message names the key instead.
    std::string message;
};

// The readers below give either their value or the first refusal they meet, and a caller hands a
// refusal on at once.
template <typename T> using Read = Expected<T, ContentError>;

ContentError wrongKind(std::string_view key, std::string_view kind) {
    return ContentError{std::string(key) + " must be " + std::string(kind)};
}

// Makes a key that was left out and a key set to null the same thing for the readers below.
bool absent(const json &object, const char *key) {
    const auto it = object.find(key);
    return it == object.end() || it->is_null();
}

// There are three outcomes: an empty optional when nothing was given, a number, or a refusal.
// nullable changes only the wording of the message, so a caller that needs the number must still
// test the optional, as pointOf() does for the dose.
Read<std::optional<double>> optionalNumber(const json &object, const char *key,
                                           std::string_view path, bool nullable = true) {
    if (absent(object, key))
        return std::optional<double>();
    const json &value = object.at(key);
    if (!value.is_number())
        return wrongKind(path, nullable ? "a number or null" : "a number");
    const double number = value.get<double>();
    if (!std::isfinite(number))
        return wrongKind(path, "a finite number");
    return std::optional<double>(number);
}

Read<std::optional<std::int64_t>> optionalCount(const json &object, const char *key,
                                                std::string_view path) {
    if (absent(object, key))
        return std::optional<std::int64_t>();
    const json &value = object.at(key);
    // The library keeps a whole number written without a minus sign as unsigned. 2000.0 is kept as
    // a double and so fails both tests, although its value is whole.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() <= MaxCount)
        return std::optional<std::int64_t>(static_cast<std::int64_t>(value.get<std::uint64_t>()));
    // The whole numbers left over were written with a minus sign, so out of a parsed file only -0
    // gets through here, as 0.
    if (value.is_number_integer() && !value.is_number_unsigned() && value.get<std::int64_t>() >= 0)
        return std::optional<std::int64_t>(value.get<std::int64_t>());
    return wrongKind(path, "a whole number from 0 to 2^53, or null");
}

// Text that is not given becomes an empty text, so the two cannot be told apart in the curve
// afterwards.
Read<std::string> optionalText(const json &object, const char *key) {
    if (absent(object, key))
        return std::string();
    const json &value = object.at(key);
    if (!value.is_string())
        return wrongKind(key, "a text or null");
    return value.get<std::string>();
}

// named is a lookup such as assayNamed(), which gives nothing for a name it does not know. A value
// that is not a text leaves the result empty as well, so both end in the one message that lists
// the choices.
template <typename Enum>
Read<std::optional<Enum>> optionalName(const json &object, const char *key,
                                       std::optional<Enum> (*named)(std::string_view),
                                       std::string_view choices) {
    if (absent(object, key))
        return std::optional<Enum>();
    const json &value = object.at(key);
    std::optional<Enum> result;
    if (value.is_string())
        result = named(value.get_ref<const std::string &>());
    if (!result)
        return wrongKind(key, choices);
    return result;
}

// Points are counted from 0: the dose of the third one is points[2].dose.
std::string pointPath(std::size_t index, const char *key) {
    return "points[" + integerText(static_cast<std::int64_t>(index)) + "]." + key;
}

// The dose is the only thing a point must have; the other quantities stay empty when they are not
// given, but are refused when they are given in the wrong kind.
Read<CurvePoint> pointOf(const json &value, std::size_t index) {
    if (!value.is_object())
        return wrongKind("points[" + integerText(static_cast<std::int64_t>(index)) + "]",
                         "an object");
    CurvePoint point;
    const auto dose = optionalNumber(value, "dose", pointPath(index, "dose"), false);
    if (!dose)
        return dose.error();
    // A dose that is missing or null comes back as an empty optional and not as an error, so it
    // has to be refused here, together with a negative one.
    if (!*dose || **dose < 0)
        return wrongKind(pointPath(index, "dose"), "a number of at least 0");
    // -0 passes the test above and is stored as plain 0.
    point.dose = **dose == 0 ? 0.0 : **dose;
    // Each key is paired with the address of the field it fills, so one loop serves them all. A
    // new quantity needs its pair in such a list and its text in writeCurveJson().
    for (const auto &[key, slot] :
         {std::pair{"cells", &point.cells}, std::pair{"aberrations", &point.aberrations}}) {
        auto count = optionalCount(value, key, pointPath(index, key));
        if (!count)
            return count.error();
        *slot = *count;
    }
    for (const auto &[key, slot] :
         {std::pair{"yield", &point.yield}, std::pair{"fitted_yield", &point.fittedYield},
          std::pair{"dispersion_index", &point.dispersionIndex}, std::pair{"u", &point.u}}) {
        auto number = optionalNumber(value, key, pointPath(index, key));
        if (!number)
            return number.error();
        *slot = *number;
    }
    return point;
}

Read<CalibrationCurve> curveOf(const json &root) {
    if (!root.is_object())
        return ContentError{"not a curve file: it holds no JSON object"};
    const auto format = root.find("format");
    if (format == root.end() || *format != json(std::string(CurveFormatName)))
        return ContentError{"not a curve file: \"format\" is not \"karvela-curve\""};
    const auto version = root.find("version");
    if (version == root.end() || !version->is_number_integer())
        return ContentError{"version must be a whole number"};
    if (version->is_number_unsigned() && version->get<std::uint64_t>() > CurveFormatVersion) {
        return ContentError{"the curve file has a version newer than this program reads (" +
                            integerText(CurveFormatVersion) + ")"};
    }
    if (*version != json(CurveFormatVersion))
        return ContentError{"version must be " + integerText(CurveFormatVersion)};

    CalibrationCurve curve;
    auto assay = optionalName<Assay>(root, "assay", assayNamed,
                                     "\"dicentric\", \"translocation\", \"micronucleus\" or null");
    if (!assay)
        return assay.error();
    curve.assay = *assay;
    auto model = optionalName<Model>(root, "model", modelNamed, "\"lq\", \"linear\" or null");
    if (!model)
        return model.error();
    curve.model = model->value_or(Model::LinearQuadratic);
    const bool linear = curve.model == Model::Linear;
    auto family =
        optionalName<Family>(root, "family", familyNamed,
                             "\"poisson\", \"quasi-poisson\", \"negative-binomial\" or null");
    if (!family)
        return family.error();
    curve.family = *family;

    const auto coefficients = root.find("coefficients");
    if (coefficients == root.end() || !coefficients->is_object())
        return ContentError{"coefficients must be an object with C, alpha and beta"};
    for (const Coefficient c : AllCoefficients) {
        const std::string key(nameOf(c));
        const std::string path = "coefficients." + key;
        const bool required = c != CoefficientBeta || !linear;
        auto value = optionalNumber(*coefficients, key.c_str(), path, !required);
        if (!value)
            return value.error();
        if (!required) {
            if (value->value_or(0) != 0)
                return ContentError{path + " must be 0 or null: the curve is linear"};
        } else if (!*value) {
            return wrongKind(path, "a number");
        }
        curve.coefficients[c] = value->value_or(0);
    }

    curve.fitted = {true, true, !linear};
    if (!absent(root, "fitted")) {
        const json &fitted = root.at("fitted");
        if (!fitted.is_array())
            return wrongKind("fitted", "a list of \"C\", \"alpha\" and \"beta\"");
        curve.fitted = {false, false, false};
        for (const json &name : fitted) {
            const auto c = name.is_string() ? coefficientNamed(name.get_ref<const std::string &>())
                                            : std::nullopt;
            if (!c)
                return wrongKind("fitted", "a list of \"C\", \"alpha\" and \"beta\"");
            if (curve.fitted[*c])
                return ContentError{"fitted names " + std::string(nameOf(*c)) + " twice"};
            if (*c == CoefficientBeta && linear)
                return ContentError{"fitted names beta, but the curve is linear"};
            curve.fitted[*c] = true;
        }
    }

    if (!absent(root, "standard_errors")) {
        const json &errors = root.at("standard_errors");
        if (!errors.is_object())
            return wrongKind("standard_errors", "an object or null");
        for (const Coefficient c : AllCoefficients) {
            const std::string key(nameOf(c));
            const std::string path = "standard_errors." + key;
            auto value = optionalNumber(errors, key.c_str(), path);
            if (!value)
                return value.error();
            if (*value && **value < 0)
                return wrongKind(path, "a number of at least 0, or null");
            curve.standardErrors[c] = *value;
        }
    }

    if (!absent(root, "covariance")) {
        const json &rows = root.at("covariance");
        constexpr std::string_view kind = "null or 3 lists of 3 numbers (C, alpha, beta)";
        if (!rows.is_array() || rows.size() != CoefficientCount)
            return wrongKind("covariance", kind);
        Covariance covariance{};
        for (int i = 0; i < CoefficientCount; ++i) {
            const json &row = rows[static_cast<std::size_t>(i)];
            if (!row.is_array() || row.size() != CoefficientCount)
                return wrongKind("covariance", kind);
            for (int j = 0; j < CoefficientCount; ++j) {
                const json &value = row[static_cast<std::size_t>(j)];
                if (!value.is_number() || !std::isfinite(value.get<double>()))
                    return wrongKind("covariance", kind);
                covariance[i][j] = value.get<double>();
            }
        }
        curve.covariance = covariance;
    }

    for (const auto &[key, slot] :
         {std::pair{"dispersion", &curve.dispersion}, std::pair{"deviance", &curve.deviance},
          std::pair{"log_likelihood", &curve.logLikelihood}, std::pair{"aic", &curve.aic},
          std::pair{"bic", &curve.bic}}) {
        auto value = optionalNumber(root, key, key);
        if (!value)
            return value.error();
        *slot = *value;
    }
    for (const auto &[key, slot] :
         {std::pair{"theta", &curve.theta}, std::pair{"theta_se", &curve.thetaStandardError}}) {
        auto value = optionalNumber(root, key, key);
        if (!value)
            return value.error();
        // theta is the size of a negative binomial: above 0.
        if (*value && (key == std::string_view("theta") ? !(**value > 0) : **value < 0))
            return wrongKind(key, key == std::string_view("theta") ? "a number above 0, or null"
                                                                   : "a number of at least 0, or "
                                                                     "null");
        *slot = *value;
    }
    auto df = optionalCount(root, "df", "df");
    if (!df)
        return df.error();
    curve.df = *df;

    if (!absent(root, "points")) {
        const json &points = root.at("points");
        if (!points.is_array())
            return wrongKind("points", "a list of objects or null");
        for (std::size_t i = 0; i < points.size(); ++i) {
            auto point = pointOf(points[i], i);
            if (!point)
                return point.error();
            curve.points.push_back(std::move(*point));
        }
    }

    for (const auto &[key, slot] :
         {std::pair{"radiation", &curve.radiation}, std::pair{"dose_rate", &curve.doseRate},
          std::pair{"laboratory", &curve.laboratory}, std::pair{"notes", &curve.notes}}) {
        auto text = optionalText(root, key);
        if (!text)
            return text.error();
        *slot = std::move(*text);
    }
    return curve;
}

// Line and column (in characters, from 1) of a byte offset.
std::pair<int, int> positionOf(std::string_view text, std::size_t offset) {
    int line = 1;
    int column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return {line, column};
}

// The text as the parser reads it, character by character, leaving behind
// the place of the last one read: when the parser hands over a key, that is
// the key's closing quote.
class TrackedText {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    // lastRead points at a variable of readCurveJson() that must outlive the iterator. The parser
    // works on copies, and all of them write to that one variable.
    TrackedText(const char *at, const char **lastRead) : m_at(at), m_lastRead(lastRead) {}

    // The place is noted when a character is read and not when the iterator moves on, so it stays
    // on the last character the parser was given.
    reference operator*() const {
        *m_lastRead = m_at;
        return *m_at;
    }
    TrackedText &operator++() {
        ++m_at;
        return *this;
    }
    TrackedText operator++(int) {
        TrackedText before = *this;
        ++m_at;
        return before;
    }
    // Only the position is compared, which is how the parser notices the end of the text.
    bool operator==(const TrackedText &other) const { return m_at == other.m_at; }

private:
    const char *m_at;
    const char **m_lastRead;
};

// The byte of the quote that opens the string whose closing quote is at
// close. Within a string a quote only stands escaped, behind an odd number of
// backslashes.
std::size_t openingQuote(std::string_view text, std::size_t close) {
    // Goes backwards from just before the closing quote. In "a\"b" that quote is at offset 5; the
    // one at 3 has one backslash before it, an odd number, and is passed over, and the one at 0
    // has none and is returned.
    for (std::size_t i = close; i-- > 0;) {
        if (text[i] != '"')
            continue;
        std::size_t backslashes = 0;
        // backslashes < i stops the count at the start of the text, before the index would fall
        // below 0.
        while (backslashes < i && text[i - 1 - backslashes] == '\\')
            ++backslashes;
        if (backslashes % 2 == 0)
            return i;
    }
    return 0;
}

// A key given a second time in one object, where it is given again.
struct RepeatedKey {
    std::string message;
    // The offset, from 0, of the quote that opens the key.
    std::size_t byte = 0;
};

// Builds the document as the library's own parse does, and stops at the first
// key that its object already has: the library would keep the last value
// given and the file would silently mean something else than it seems to.
class UniqueKeysDocument {
public:
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    // lastRead is held as a reference to the pointer itself, because the pointer changes with each
    // character read; a copy would stay at the start of the text.
    UniqueKeysDocument(json &root, std::string_view text, const char *const &lastRead)
        : m_root(root), m_text(text), m_lastRead(lastRead) {}

    const std::optional<RepeatedKey> &repeated() const { return m_repeated; }

    // The parser calls these as it meets each value, and true tells it to go on. Every plain value
    // takes the same way through add().
    bool null() { return add(nullptr); }
    bool boolean(bool value) { return add(value); }
    bool number_integer(number_integer_t value) { return add(value); }
    bool number_unsigned(number_unsigned_t value) { return add(value); }
    bool number_float(number_float_t value, const string_t &) { return add(value); }
    bool string(string_t &value) { return add(std::move(value)); }
    bool binary(binary_t &value) { return add(json::binary(std::move(value))); }

    // The size that the parser passes is not used, as a container grows value by value.
    bool start_object(std::size_t) { return open(json::object()); }
    bool start_array(std::size_t) { return open(json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    // Called before the key's value is read, so the name is kept for slot() to file that value
    // under. false ends the parse, and readCurveJson() takes it as the sign of a repeated key.
    bool key(string_t &name) {
        Container &object = m_open.back();
        if (!object.keys.insert(name).second) {
            const std::string where = pathOfOpen();
            m_repeated = RepeatedKey{
                "the key " + stringText(name) + " appears twice" +
                    (where.empty() ? "" : " in " + where),
                openingQuote(m_text, static_cast<std::size_t>(m_lastRead - m_text.data()))};
            return false;
        }
        object.key = name;
        return true;
    }

    // As the library's parse: the error is thrown, with its place in the text.
    template <typename Exception>
    bool parse_error(std::size_t, const std::string &, const Exception &error) {
        // The template keeps the exact type of the exception, by which readCurveJson() tells a
        // syntax error from the library's other errors.
        throw error;
    }

private:
    struct Container {
        // Points into the document under m_root. It stays valid because values are only ever added
        // to the innermost open container: an array cannot move its elements while one of them is
        // still open.
        json *value;
        std::string key;                      // of an object: the last one given
        // Lives only as long as the object is open, so "dose" in each of two points is no
        // repetition.
        std::unordered_set<std::string> keys; // of an object: all given so far
    };

    // Where the value goes: the root, the end of an array, or an object's key.
    json &slot() {
        if (m_open.empty())
            return m_root;
        Container &parent = m_open.back();
        if (parent.value->is_array()) {
            // Makes room with a null, which add() or open() overwrites at once.
            parent.value->push_back(nullptr);
            return parent.value->back();
        }
        return (*parent.value)[parent.key];
    }

    bool add(json value) {
        slot() = std::move(value);
        return true;
    }

    bool open(json empty) {
        // The empty container is put in its place first and its address kept afterwards, so that
        // later values go straight into the document and not into a copy.
        json &value = slot();
        value = std::move(empty);
        m_open.push_back(Container{&value, {}, {}});
        return true;
    }

    bool close() {
        // From here on values go to the container around this one, whose key or size still tells
        // where it was.
        m_open.pop_back();
        return true;
    }

    // "coefficients", "points[2]": the innermost open container, as the
    // content errors name a key; empty for the root.
    std::string pathOfOpen() const {
        std::string path;
        // Each container is named by the one around it, so the loop starts at 1 and the root
        // itself gets no name. For a key repeated in the third point, the root gives "points" and
        // the array, by then of size 3, gives "[2]".
        for (std::size_t i = 1; i < m_open.size(); ++i) {
            const Container &parent = m_open[i - 1];
            if (parent.value->is_array())
                path +=
                    '[' + integerText(static_cast<std::int64_t>(parent.value->size() - 1)) + ']';
            else
                path += (path.empty() ? "" : ".") + parent.key;
        }
        return path;
    }

    json &m_root;
    std::string_view m_text;
    const char *const &m_lastRead;
    // From the root to the innermost one, an entry for each container that is still open.
    std::vector<Container> m_open;
    std::optional<RepeatedKey> m_repeated;
};

// The library's message without its "[json.exception...] ... : " prefix.
std::string withoutPrefix(std::string message) {
    if (const auto bracket = message.find("] "); bracket != std::string::npos)
        message.erase(0, bracket + 2);
    // The library's own position goes as well, since the FileError has one counted in characters.
    // A message that does not start with "parse error" is kept whole, even with a colon in it.
    if (const auto colon = message.find(": ");
        message.starts_with("parse error") && colon != std::string::npos)
        message.erase(0, colon + 2);
    return message;
}

} // namespace

std::string writeCurveJson(const CalibrationCurve &curve) {
    ordered_json root;
    root["format"] = std::string(CurveFormatName);
    root["version"] = CurveFormatVersion;
    root["assay"] = nameValue(curve.assay);
    root["model"] = std::string(nameOf(curve.model));
    root["family"] = nameValue(curve.family);
    root["coefficients"] = coefficientObject(curve.coefficients);
    ordered_json fitted = ordered_json::array();
    for (const Coefficient c : AllCoefficients) {
        if (curve.fitted[c])
            fitted.push_back(std::string(nameOf(c)));
    }
    root["fitted"] = std::move(fitted);
    root["standard_errors"] = coefficientObject(curve.standardErrors);
    ordered_json covariance;
    if (curve.covariance) {
        covariance = ordered_json::array();
        for (int i = 0; i < CoefficientCount; ++i) {
            ordered_json row = ordered_json::array();
            for (int j = 0; j < CoefficientCount; ++j)
                row.push_back(numberValue((*curve.covariance)[i][j]));
            covariance.push_back(std::move(row));
        }
    }
    root["covariance"] = std::move(covariance);
    root["dispersion"] = numberValue(curve.dispersion);
    root["deviance"] = numberValue(curve.deviance);
    root["df"] = integerValue(curve.df);
    root["log_likelihood"] = numberValue(curve.logLikelihood);
    root["aic"] = numberValue(curve.aic);
    root["bic"] = numberValue(curve.bic);
    // Only a negative-binomial curve has a theta: the files of the Poisson
    // families stay as they have always been written.
    if (curve.family == Family::NegativeBinomial || curve.theta || curve.thetaStandardError) {
        root["theta"] = numberValue(curve.theta);
        root["theta_se"] = numberValue(curve.thetaStandardError);
    }
    ordered_json points = ordered_json::array();
    for (const CurvePoint &p : curve.points) {
        ordered_json point;
        point["dose"] = numberValue(p.dose);
        point["cells"] = integerValue(p.cells);
        point["aberrations"] = integerValue(p.aberrations);
        point["yield"] = numberValue(p.yield);
        point["fitted_yield"] = numberValue(p.fittedYield);
        point["dispersion_index"] = numberValue(p.dispersionIndex);
        point["u"] = numberValue(p.u);
        points.push_back(std::move(point));
    }
    root["points"] = std::move(points);
    root["radiation"] = curve.radiation;
    root["dose_rate"] = curve.doseRate;
    root["laboratory"] = curve.laboratory;
    root["notes"] = curve.notes;
    return root.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

// Works in two stages. The parse builds the document and can give the line and column of what it
// refuses; curveOf() then checks the content and can only name the key, so its errors carry line
// and column 0.
Expected<CalibrationCurve, FileError> readCurveJson(std::string_view text,
                                                    std::string_view fileName) {
    json root;
    try {
        // Declared ahead of the document and the iterators, which all refer to it: the iterators
        // write it and the document reads it.
        const char *lastRead = text.data();
        UniqueKeysDocument document(root, text, lastRead);
        const TrackedText begin(text.data(), &lastRead);
        const TrackedText end(text.data() + text.size(), &lastRead);
        // The parse covers the whole text, so anything but white space after the closing brace is
        // a syntax error too.
        if (!json::sax_parse(begin, end, &document)) {
            // Only a repeated key stops the parse without an exception.
            const RepeatedKey repeated =
                document.repeated().value_or(RepeatedKey{"not a JSON file", 0});
            const auto [line, column] = positionOf(text, repeated.byte);
            return FileError{std::string(fileName), line, column, repeated.message};
        }
    } catch (const json::parse_error &e) {
        // The library's message reads "[json.exception.parse_error.101] parse
        // error at line 1, column 2: syntax error ..."; its position counts
        // bytes, the editor's characters.
        const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        // The library counts bytes from 1 and positionOf() takes an offset from 0, hence the
        // subtraction: byte 3 becomes offset 2.
        const auto [line, column] = positionOf(text, offset);
        return FileError{std::string(fileName), line, column,
                         "not a JSON file: " + withoutPrefix(e.what())};
    } catch (const json::exception &e) {
        // A number beyond every double, which the library refuses to parse.
        return FileError{std::string(fileName), 0, 0,
                         "not a curve file: " + withoutPrefix(e.what())};
    }
    auto curve = curveOf(root);
    if (!curve)
        return FileError{std::string(fileName), 0, 0, curve.error().message};
    // The two Expected types differ in their error, so the curve is moved out of the one and into
    // the other.
    return std::move(*curve);
}

} // namespace karvela
