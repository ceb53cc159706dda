#pragma once
// Anything of the converted model that writes itself into an archive: what a named stream of
// the converted file receives.
class CArchive;

class KVConvStorable {
public:
    virtual ~KVConvStorable() = default;
    virtual void Serialize(CArchive& ar) const = 0;
};
