// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/PdfPrintFile.h"

#include <QIODevice>
#include <QPdfWriter>
#include <vector>

#include "io/CSafeOutputFile.h"
#include "io/FileError.h"
#include "render/CPagedPrinting.h"

namespace {
constexpr unsigned IDS_PRINT_FILE_FAILED = 5035;

// The PDF writer's device onto the safe output file. The writer does not look at what its
// writes return: the first failure is kept here, and later writes are refused.
class CSafeOutputDevice : public QIODevice {
public:
    explicit CSafeOutputDevice(CSafeOutputFile& file) : m_file(file) { m_buffer.reserve(kBufferSize); }
    bool isSequential() const override { return true; }
    bool Failed() const { return m_failed; }
    // Writes what is still buffered; throws the first write failure (a CFileException).
    void Finish()
    {
        Flush();
        if (m_failed)
            throw m_error;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failed)
            return -1;
        // The writer sends many small pieces: collected, they cost one system call each buffer.
        m_buffer.insert(m_buffer.end(), data, data + size);
        if (m_buffer.size() >= kBufferSize)
            Flush();
        return m_failed ? -1 : size;
    }

private:
    static constexpr std::size_t kBufferSize = 1 << 16;

    void Flush()
    {
        if (m_failed || m_buffer.empty())
            return;
        try {
            m_file.Write(m_buffer.data(), m_buffer.size());
        } catch (const CFileException& e) {
            m_error = e;
            m_failed = true;
            setErrorString(QString::fromLocal8Bit(e.what()));
        }
        m_buffer.clear();
    }

    CSafeOutputFile& m_file;
    std::vector<char> m_buffer;
    bool m_failed = false;
    CFileException m_error{CFileException::none};
};
}  // namespace

bool HM_PrintToPdfFile(const HM_PdfPrintFile& job, CViewPrinting& printing, CPrintInfo& info, uint32_t from,
                       uint32_t to)
{
    CSafeOutputFile file;
    CFileException openError(CFileException::none);
    if (!OpenOutputFile(file, job.target, &openError)) {
        ReportFileError(job.target, openError, true, IDS_PRINT_FILE_FAILED);
        return false;
    }
    CSafeOutputDevice device(file);
    device.open(QIODevice::WriteOnly);
    bool printed;
    {
        QPdfWriter writer(&device);
        writer.setCreator(job.creator);
        writer.setTitle(job.title);
        writer.setResolution(job.resolution);
        writer.setPageLayout(job.layout);
        printed = HM_PrintPages(writer, printing, info, from, to);
    }
    // A refused job has been explained; the temporary file goes with `file`. A job that ended
    // because the writer could not write is a file error.
    if (!printed && !device.Failed())
        return false;
    try {
        device.Finish();
        file.Commit();
    } catch (const CFileException& e) {
        file.Discard();
        ReportFileError(job.target, e, true, IDS_PRINT_FILE_FAILED);
        return false;
    }
    return true;
}
