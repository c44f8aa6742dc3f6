#include "content/picture_cache.h"
#include "support/test_environment.h"

#include <QFile>
#include <QPainter>

namespace {

QImage drawing(QColor color)
{
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(2.5, 3.5, 30, 20));
    return image;
}

} // namespace

class PictureCacheTest : public QObject
{
    Q_OBJECT
    QString path_;

private slots:
    void init() { path_ = wn::test::NewScratchFolder("pictures") + "/pictures.cache"; }

    // Drawn once, read back as drawn on the next start; what a start did not ask for is gone
    // after it saved.
    void keepsWhatWasDrawn()
    {
        int draws = 0;
        auto red = [&] {
            ++draws;
            return drawing(Qt::red);
        };
        auto blue = [&] {
            ++draws;
            return drawing(Qt::blue);
        };
        {
            wn::PictureCache first(path_);
            QCOMPARE(first.picture("red", red), drawing(Qt::red));
            first.picture("blue", blue);
            QCOMPARE(draws, 2);
            QVERIFY(first.save());
        }
        {
            wn::PictureCache second(path_);
            QCOMPARE(second.picture("red", red), drawing(Qt::red));
            QCOMPARE(draws, 2);
            QVERIFY(second.save()); // blue was not asked for
        }
        wn::PictureCache third(path_);
        QCOMPARE(third.picture("red", red), drawing(Qt::red));
        QCOMPARE(draws, 2);
        QCOMPARE(third.picture("blue", blue), drawing(Qt::blue));
        QCOMPARE(draws, 3);
    }

    // A damaged file is an empty cache: everything is drawn, and the next save replaces it.
    void aDamagedFileIsDrawnAnew_data()
    {
        QTest::addColumn<int>("keep");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("cut in the picture") << -100 << QByteArray();
        QTest::newRow("cut in the header") << 30 << QByteArray();
        QTest::newRow("bytes after the end") << 0 << QByteArray("extra");
        QTest::newRow("not a cache") << 1 << QByteArray("GIF89a");
    }
    void aDamagedFileIsDrawnAnew()
    {
        QFETCH(int, keep);
        QFETCH(QByteArray, tail);
        {
            wn::PictureCache first(path_);
            first.picture("red", [] { return drawing(Qt::red); });
            QVERIFY(first.save());
        }
        QFile file(path_);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        bytes = (keep <= 0 ? bytes.left(bytes.size() + keep) : bytes.left(keep)) + tail;
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();

        int draws = 0;
        {
            wn::PictureCache damaged(path_);
            QCOMPARE(damaged.picture("red",
                                     [&] {
                                         ++draws;
                                         return drawing(Qt::red);
                                     }),
                     drawing(Qt::red));
            QCOMPARE(draws, 1);
            QVERIFY(damaged.save());
        }
        wn::PictureCache mended(path_);
        QCOMPARE(mended.picture("red",
                                [&] {
                                    ++draws;
                                    return drawing(Qt::red);
                                }),
                 drawing(Qt::red));
        QCOMPARE(draws, 1);
    }

    // Kept pictures point into the mapped file: they stay whole after the cache object is
    // gone, and after the file is replaced by the next save.
    void aKeptPictureOutlivesTheCache()
    {
        {
            wn::PictureCache first(path_);
            first.picture("red", [] { return drawing(Qt::red); });
            first.picture("blue", [] { return drawing(Qt::blue); });
            QVERIFY(first.save());
        }
        QImage red;
        {
            wn::PictureCache kept(path_);
            red = kept.picture("red", [] { return QImage(); });
            QVERIFY(kept.save()); // blue was not asked for: the file is written anew
        }
        QCOMPARE(red, drawing(Qt::red));
        QImage copy = red;
        copy.setPixel(0, 0, qRgb(0, 0, 0)); // a copy can be changed; the kept one stays
        QCOMPARE(red, drawing(Qt::red));
    }

    // Without a path nothing is kept, and nothing is written.
    void withoutAPathEverythingIsDrawn()
    {
        int draws = 0;
        wn::PictureCache none{QString()};
        none.picture("red", [&] {
            ++draws;
            return drawing(Qt::red);
        });
        none.picture("red", [&] {
            ++draws;
            return drawing(Qt::red);
        });
        QCOMPARE(draws, 2);
        QVERIFY(none.save());
    }
};

WN_TEST_MAIN(PictureCacheTest)
#include "test_picture_cache.moc"
