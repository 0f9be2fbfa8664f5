/*
 * Relays news of saved colours through one shared object's signal.
 */
#include "settings/ColorNotice.h"

CColorNotice& CColorNotice::Instance()
{
    static CColorNotice notice;
    return notice;
}

void CColorNotice::AnnounceSaved()
{
    Q_EMIT ColorsSaved();
}
