#include "transfer/http_headers.h"

#include <QTest>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Fields = std::vector<std::pair<std::string, std::string>>;

HttpHeaders collected(const Lines& lines) {
    HttpHeaders headers;
    for (const std::string& line : lines)
        collect_header_line(headers, line);
    return headers;
}

} // namespace

class TestHttpHeaders : public QObject {
    Q_OBJECT

  private slots:
    void lines_become_fields_data() {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<Fields>("fields");
        QTest::newRow("a response")
            << Lines{"HTTP/1.1 200 OK\r\n", "Content-Length: 10\r\n", "X-Final:  yes \r\n", "\r\n"}
            << Fields{{"Content-Length", "10"}, {"X-Final", "yes"}};
        QTest::newRow("only the final response's")
            << Lines{"HTTP/1.1 302 Found\r\n", "Location: /end\r\n", "\r\n",
                     "HTTP/2 200\r\n",         "x-final: yes\r\n",   "\r\n"}
            << Fields{{"x-final", "yes"}};
        QTest::newRow("a colon in the value") << Lines{"Location: https://host:8443/a\r\n"}
                                              << Fields{{"Location", "https://host:8443/a"}};
        QTest::newRow("an empty value") << Lines{"X-Empty:\r\n"} << Fields{{"X-Empty", ""}};
        QTest::newRow("folded value") << Lines{"X-Long: one\r\n", "  two\r\n", "\tthree\r\n"}
                                      << Fields{{"X-Long", "one two three"}};
        QTest::newRow("a value that starts on its continuation")
            << Lines{"X-Late:\r\n", "  value\r\n"} << Fields{{"X-Late", "value"}};
        QTest::newRow("a blank continuation")
            << Lines{"X-Short: one\r\n", " \r\n"} << Fields{{"X-Short", "one"}};
        QTest::newRow("a blank first line is not a fold")
            << Lines{" X-Odd: value\r\n"} << Fields{{"X-Odd", "value"}};
        QTest::newRow("a line without a colon")
            << Lines{"garbage\r\n", "\r\n", "", "A: b"} << Fields{{"A", "b"}};
    }
    void lines_become_fields() {
        QFETCH(Lines, lines);
        QFETCH(Fields, fields);
        QCOMPARE(collected(lines).fields, fields);
    }

    void find_ignores_letter_case_and_takes_the_first() {
        const HttpHeaders headers =
            collected({"Content-Length: 10\r\n", "content-length: 20\r\n", "X-A: b\r\n"});
        QCOMPARE(headers.find("CONTENT-LENGTH"), std::optional<std::string>("10"));
        QCOMPARE(headers.find("x-a"), std::optional<std::string>("b"));
        QCOMPARE(headers.find("x-"), std::nullopt);
        QCOMPARE(headers.find("location"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestHttpHeaders)
#include "test_http_headers.moc"
