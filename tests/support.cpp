/*
 * Helpers that the Qt tests share: conversions between QRgb pixels and the window's Color, a
 * Fixture that builds the window from its stored layout with a CallLog attached, and ways to
 * reformat calls or load an altered layout. The Fixture attaches its log before Form1 is built and
 * Load runs, so those calls are kept too.
 */
#include "support.h"

#include <QFile>

void setUpTestApplication() { host::setUpApplication(); }

host::Color colourOf(QRgb pixel) { return host::RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)); }

host::Color colourAt(const QImage &image, QPoint p) { return colourOf(image.pixel(p)); }

QString describe(host::Color colour)
{
    return QString("RGB(%1, %2, %3)").arg(host::redOf(colour)).arg(host::greenOf(colour)).arg(host::blueOf(colour));
}

Fixture::Fixture() : form(host::loadForm(":/layout/form1.json"))
{
    host::setRecorder(*form, &log);
    form1 = std::make_unique<Form1>(*form);
    host::runLoad(*form);
}

Fixture::~Fixture()
{
    // Members are destroyed in reverse order, so form1 and log go before form; detaching first
    // means the form never points at a destroyed log.
    host::setRecorder(*form, nullptr);
}

void Fixture::start(int step)
{
    // The slider moves first so that the click starts at this step.
    host::setSliderValue(control<host::Slider>("Slider2"), step);
    host::click(control<host::CommandButton>("開始"));
}

const std::vector<host::Call> &Fixture::tick()
{
    // Clearing first leaves only this tick's calls; the returned reference is the log itself and
    // changes on the next call.
    log.calls.clear();
    host::deliverTick(control<host::Timer>("Timer1"));
    return log.calls;
}

QStringList formatted(const std::vector<host::Call> &calls, std::size_t from)
{
    QStringList lines;
    for (std::size_t i = from; i < calls.size(); ++i)
        lines << QString::fromStdString(host::formatCall(calls[i]));
    return lines;
}

QByteArray storedLayoutWith(const QString &from, const QString &to)
{
    QFile file(":/layout/form1.json");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString json = QString::fromUtf8(file.readAll());
    // A missing piece gives an empty result rather than the unchanged layout, so a test can tell
    // that nothing was replaced.
    if (!json.contains(from))
        return {};
    // Every occurrence is replaced, not just the first.
    return json.replace(from, to).toUtf8();
}

std::unique_ptr<host::Form> formFrom(const QByteArray &json)
{
    return host::formFromJson(std::string_view(json.constData(), size_t(json.size())));
}
