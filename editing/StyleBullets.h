#pragma once
// The bullet or outline definition a style carries, as the numbering commands take it.
#include <memory>

class KVBullet;
class KVStyleAtt;

// A copy of the style's definition; null when the style has none.
std::unique_ptr<KVBullet> BulletOfStyle(const KVStyleAtt& style);
