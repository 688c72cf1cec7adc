#pragma once
// Stages: a story area or stage (Part), a dungeon (PartCopy) and a timed event (PartAct).

#include "Model/ModelProperty.h"
#include "engine/base/Array.h"
#include "engine/base/Values.h"

class Part : public engine::Ref {
    GX_RECORD(Part)

    GX_PROPERTY_RETAIN(engine::String, Name)

    // An event keeps a description of its own (PartAct overrides these); an area or stage
    // keeps it here.
    virtual engine::String* getInfo() const { return Info_.get(); }
    virtual void setInfo(engine::String* value) { Info_ = value; }

    GX_PROPERTY(int, Theid)  // stage id
    GX_PROPERTY(int, Sort)
    GX_PROPERTY(int, Star)
    GX_PROPERTY(int, Level)  // never sent; stays 0
    GX_PROPERTY(int, Ico)
    GX_PROPERTY(int, Ap)  // action points one attempt costs
    GX_PROPERTY_RETAIN(engine::Array, Sub)  // the stages inside an area (events inside an event); none when not sent

private:
    engine::RefPtr<engine::String> Info_;
};

class PartCopy : public Part {
    GX_RECORD(PartCopy)

    GX_PROPERTY_RETAIN(engine::Array, Award)  // of Equip: the possible rewards
    GX_PROPERTY(int, Times)
    GX_PROPERTY(int, NewType)
};

class PartAct : public Part {
    GX_RECORD(PartAct)

    GX_PROPERTY_RETAIN(engine::String, TimeInfo)  // opening-time text
    GX_PROPERTY(int, Open)                        // non-zero while the event is open
    GX_PROPERTY(int, Times)
    GX_PROPERTY_RETAIN(engine::Array, Award)  // of Equip

    engine::String* getInfo() const override { return Info_.get(); }
    void setInfo(engine::String* value) override { Info_ = value; }

private:
    engine::RefPtr<engine::String> Info_;
};
