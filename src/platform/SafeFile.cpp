/*
 * Opens files through one gate that admits only regular files up to a size limit, then reads them
 * within the size found at open. openRegular() is that gate: it hands a checked descriptor to
 * readBytes(), which closes it, or to openStream(), whose BoundedFileStream owns it from then on.
 * readText() builds on readBytes() and openZip() on openStream(), so they inherit the same checks
 * and error texts. readZipEntry() applies the same idea to an archive entry's declared size.
 */
#include "platform/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace SafeFile
{
namespace
{
    void setError (juce::String* error, const juce::String& text)
    {
        if (error != nullptr)
            *error = text;
    }

    juce::String sizeText (juce::int64 bytes)
    {
        // Whole megabytes only, the fraction dropped: 4194304 gives "4 MB" and 1572864 gives "1
        // MB".
        if (bytes >= 1024 * 1024)
            return juce::String (bytes / (1024 * 1024)) + " MB";
        return juce::String (bytes) + " bytes";
    }

    /** An open descriptor on a regular file of bounded size; -1 with the error set when the
        path is anything else. O_NONBLOCK keeps the open of a FIFO from waiting for a writer;
        the type and size are checked on the descriptor, so a path swapped after a check is
        caught too. */
    int openRegular (const juce::File& file, juce::int64 maxBytes, juce::int64& size, juce::String* error)
    {
        const auto path = file.getFullPathName();
        if (path.isEmpty())
        {
            setError (error, "not found");
            return -1;
        }

        // stat follows links, so a link to a regular file passes. Checking before the open matters
        // because merely opening a device can have an effect.
        struct stat info {};
        if (::stat (path.toRawUTF8(), &info) != 0)
        {
            setError (error, "not found");
            return -1;
        }
        if (! S_ISREG (info.st_mode))
        {
            setError (error, "not a regular file");
            return -1;
        }

        // O_CLOEXEC keeps the descriptor out of programs that the host process starts.
        const auto fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
        {
            setError (error, "could not be opened");
            return -1;
        }

        if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            ::close (fd);
            setError (error, "not a regular file");
            return -1;
        }

        // The size comes from the descriptor, not from the earlier stat, because the path may have
        // changed in between. A file of exactly maxBytes is accepted.
        size = (juce::int64) info.st_size;
        if (size > maxBytes)
        {
            ::close (fd);
            setError (error, "larger than " + sizeText (maxBytes));
            return -1;
        }

        // The caller now owns the descriptor and must close it.
        return fd;
    }

    bool readAll (int fd, juce::int64 size, juce::MemoryBlock& data)
    {
        // The new bytes are left uncleared because the final setSize cuts the block to those that
        // were read.
        data.setSize ((size_t) size, false);
        auto* out = static_cast<char*> (data.getData());
        juce::int64 done = 0;
        while (done < size)
        {
            // One read may return less than asked, so the loop continues from done. A call
            // interrupted by a signal is simply repeated.
            const auto got = ::read (fd, out + done, (size_t) (size - done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            done += got;
        }
        // A file that shrank while read keeps what was there.
        data.setSize ((size_t) done, false);
        return true;
    }

    /** A read-only stream over a descriptor, bounded by the size seen at open. */
    class BoundedFileStream final : public juce::InputStream
    {
    public:
        // Takes over the descriptor and closes it in the destructor, so the creator must not close
        // it as well.
        BoundedFileStream (int fdToOwn, juce::int64 sizeAtOpen) : fd (fdToOwn), size (sizeAtOpen) {}
        ~BoundedFileStream() override { ::close (fd); }

        juce::int64 getTotalLength() override { return size; }
        bool isExhausted() override { return position >= size; }
        juce::int64 getPosition() override { return position; }

        bool setPosition (juce::int64 newPosition) override
        {
            // Clamping keeps position within 0 to size, which read() relies on when it subtracts
            // the two. A seek beyond the end lands on the end and still reports success.
            position = juce::jlimit ((juce::int64) 0, size, newPosition);
            return true;
        }

        int read (void* dest, int bytes) override
        {
            // With size 100 and position 90, a request for 50 bytes becomes 10; a negative request
            // becomes 0.
            const auto wanted = (int) juce::jmin ((juce::int64) juce::jmax (0, bytes), size - position);
            auto* out = static_cast<char*> (dest);
            int done = 0;
            while (done < wanted)
            {
                // pread takes its offset explicitly, so position is the only read state and
                // setPosition() needs no system call.
                const auto got = ::pread (fd, out + done, (size_t) (wanted - done), (off_t) (position + done));
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                done += (int) got;
            }
            position += done;
            return done;
        }

    private:
        int fd;
        juce::int64 size;
        juce::int64 position = 0;
    };
}

bool isRegular (const juce::File& file, juce::int64 maxBytes)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return false;

    struct stat info {};
    if (::stat (path.toRawUTF8(), &info) != 0)
        return false;

    // The answer holds only for this moment; the functions that open a file check again for
    // themselves.
    return S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maxBytes;
}

bool readBytes (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data, juce::String* error)
{
    // Emptied first, so that a failure leaves no bytes of an earlier read.
    data.reset();
    juce::int64 size = 0;
    const auto fd = openRegular (file, maxBytes, size, error);
    if (fd < 0)
        return false;

    readAll (fd, size, data);
    ::close (fd);
    return true;
}

bool readText (const juce::File& file, juce::int64 maxBytes, juce::String& text, juce::String* error)
{
    text.clear();
    juce::MemoryBlock data;
    if (! readBytes (file, maxBytes, data, error))
        return false;

    // The stream refers to data without copying it, so data must outlive it.
    juce::MemoryInputStream in (data, false);
    text = in.readEntireStreamAsString();
    return true;
}

std::unique_ptr<juce::InputStream> openStream (const juce::File& file, juce::int64 maxBytes, juce::String* error)
{
    juce::int64 size = 0;
    const auto fd = openRegular (file, maxBytes, size, error);
    if (fd < 0)
        return {};

    return std::make_unique<BoundedFileStream> (fd, size);
}

std::unique_ptr<juce::ZipFile> openZip (const juce::File& file, juce::int64 maxBytes, juce::String* error)
{
    auto stream = openStream (file, maxBytes, error);
    if (stream == nullptr)
        return {};

    // The flag makes the ZipFile delete the stream, hence release(): the file stays open as long
    // as the archive object lives.
    return std::make_unique<juce::ZipFile> (stream.release(), true);
}

bool readZipEntry (juce::ZipFile& zip, int index, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    const auto* entry = zip.getEntry (index);
    // The declared size is checked before anything is allocated, since it sets the size of the
    // block.
    if (entry == nullptr || entry->uncompressedSize < 0 || entry->uncompressedSize > maxBytes)
        return false;

    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return false;

    // The declared size caps the output however far the entry inflates. 150000 bytes arrive in
    // requests of at most 65536, the last for 18928 if the earlier ones are filled.
    const auto declared = entry->uncompressedSize;
    data.setSize ((size_t) declared, false);
    juce::int64 done = 0;
    while (done < declared)
    {
        const auto got = in->read (static_cast<char*> (data.getData()) + done,
                                   (int) juce::jmin ((juce::int64) 65536, declared - done));
        if (got <= 0)
            break;
        done += got;
    }
    // An entry that ends early leaves a shorter block, so callers must go by the block's size.
    data.setSize ((size_t) done, false);
    return true;
}
}
