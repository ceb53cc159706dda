#include "editing/StyleBullets.h"

#include <vector>

#include "docmodel/KVBullet.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleBullet.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"

std::unique_ptr<KVBullet> BulletOfStyle(const KVStyleAtt& style)
{
    if (!style.m_pBullet || style.m_pBullet->Records().empty())
        return nullptr;
    // The style keeps the definition's records as stored; reading them back through the
    // definition's own reader gives the bullet.
    CMemFile file(1024);
    {
        CArchive out(&file, CArchive::store, 4096);
        const_cast<KVStyleBullet&>(*style.m_pBullet).Serialize(out, 0);
        out.Close();
    }
    file.SeekToBegin();
    auto bullet = std::make_unique<KVBullet>();
    try {
        CArchive in(&file, CArchive::load, 4096);
        bullet->Serialize(in);
        in.Close();
    } catch (const CException&) {
        return nullptr;
    }
    return bullet;
}
