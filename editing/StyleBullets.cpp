/*
 * Gives the caller its own bullet object, filled from the style's, which it can change freely.
 */
#include "editing/StyleBullets.h"

#include "docmodel/KVBullet.h"
#include "docmodel/KVStyleAtt.h"

std::unique_ptr<KVBullet> BulletOfStyle(const KVStyleAtt& style)
{
    if (!style.m_pBullet)
        return nullptr;
    auto bullet = std::make_unique<KVBullet>();
    bullet->CopyFrom(*style.m_pBullet);
    return bullet;
}
