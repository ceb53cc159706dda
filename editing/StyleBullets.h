#pragma once
// The bullet or outline definition a style carries, as the numbering commands take it.
#include <memory>

class KVBullet;
class KVStyleAtt;

// Null when the style has no definition or its stored records do not read as one.
std::unique_ptr<KVBullet> BulletOfStyle(const KVStyleAtt& style);
