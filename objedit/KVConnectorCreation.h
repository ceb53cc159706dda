#pragma once
// The connector tool's object: a connector frame routed between the two ends of the drag, its
// ends glued to the connection points of the shapes they were dropped on.
#include "objedit/KVObjectCreation.h"

// At least two points (page twips), the first two used: the connector is routed between them
// with the wide margins, both ends free, in a frame that bounds its route; null without a page.
KVFrame* CreateConnector(KVKivOp& op, KVPage* page, const KVPointList& points, const KVGrapAtt& att);

// For a connector frame placed on its page: each free end that lies within three device pixels
// of a shape's connection point moves onto it and is glued there, as an end dragged onto a shape
// is, and the route is drawn again from the sides it now leaves and enters by.
void GlueConnectorEnds(KVKivOp& op, KVFrame* frame);
