#pragma once
// The converter tests' starting point: a converter over the reader of a small built document,
// its first page made.
#include <gtest/gtest.h>

#include <memory>

#include "WordFileBuilder.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVPageArray.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"

class WordConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CreateWordPropertySets();
        m_file = std::make_unique<wordfile::Opened>(m_doc.Build());
        ASSERT_EQ(m_file->result, 1);
        m_converter.SetReader(m_file->reader.get());
        m_file->reader->SetConverter(&m_converter);
        m_converter.body->m_bodyPages->RemoveAll();
        ASSERT_NE(m_converter.AddPage(TRUE, FALSE), nullptr);
    }
    void TearDown() override
    {
        m_file.reset();
        DeleteWordPropertySets();
    }

    wordfile::Document m_doc;
    std::unique_ptr<wordfile::Opened> m_file;
    KVWordConverter m_converter;
};
