-- The results database. Run on the server's maintenance database
-- ("postgres"); %databaseName% stands for the database's quoted name.
-- Batches are separated by lines holding only GO.
CREATE DATABASE %databaseName% ENCODING 'UTF8' TEMPLATE template0
GO
