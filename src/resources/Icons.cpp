#include "resources/Icons.h"

// The icons are compiled into this static library; its resource table must be registered
// before the first icon is loaded. Outside any namespace, as the registration function is.
static void RegisterIconResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(icons);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace {

QIcon IconOfSizes(const QString& stem, std::initializer_list<int> sizes)
{
    RegisterIconResources();
    QIcon icon;
    for (const int size : sizes)
        icon.addFile(QStringLiteral(":/icons/%1-%2.png").arg(stem).arg(size), QSize(size, size));
    return icon;
}

} // namespace

QIcon ApplicationIcon()
{
    return IconOfSizes(QStringLiteral("skimtrail"), { 48, 32, 16 });
}

QIcon DocumentIcon()
{
    return IconOfSizes(QStringLiteral("skimtrail-document"), { 32, 16 });
}
