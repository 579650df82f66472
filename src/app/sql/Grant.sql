-- Grant.sql: sample grants for accounts that use Tessaro for Oracle Data Pump.
--
-- Run as SYS, for example:  sqlplus / as sysdba  @Grant.sql
--
-- Before running:
--   * replace the user name SCOTT with the account that will use Tessaro;
--   * replace the directory object MY_DUMP_DIR with the directory object(s) the account will use
--     (create it first if needed, see the commented statement below);
--   * run section A for an account that exports and imports only its own schema, or section B for an
--     account that also exports and imports other schemas or the full database. Remove or comment out
--     the section you do not need.
--
-- Grant the privileges directly to the account, not through a role of your own.

-- Optional: a directory object naming a folder on the database server. The folder must exist and be
-- readable and writable by the database's operating-system user.
-- create or replace directory my_dump_dir as '/u01/app/oracle/dpdump';


------------------------------------------------------------------------------------------------------
-- Section A: the account exports and imports only its own schema
------------------------------------------------------------------------------------------------------

-- Log on, and create the job's master table and the objects Tessaro uses to list directories.
grant create session, create table, create procedure to scott;

-- Space for the master table and the imported objects: the unlimited tablespace privilege, or a quota
-- on the account's default tablespace instead, for example:
--   alter user scott quota unlimited on users;
grant unlimited tablespace to scott;

-- Data Pump writes all its files (dump files, log files, SQL files) on the server, into directory
-- objects. Repeat for every directory object the account uses.
grant read, write on directory my_dump_dir to scott;

-- Optional: lets Tessaro show directory contents, view log files and transfer files between the
-- server and the client.
grant javauserpriv to scott;


------------------------------------------------------------------------------------------------------
-- Section B: the account exports and imports other schemas or the full database
------------------------------------------------------------------------------------------------------

-- The privileges of section A, plus the roles for full, transportable and other users' jobs.
grant create session, create table, create procedure, unlimited tablespace, exp_full_database, imp_full_database to scott;

-- Directory objects the account uses (repeat for each).
grant read, write on directory my_dump_dir to scott;

-- Optional: directory contents, log file viewing and file transfers in Tessaro.
grant javauserpriv to scott;


------------------------------------------------------------------------------------------------------
-- Optional for either section
------------------------------------------------------------------------------------------------------

-- Run Data Pump jobs. EXECUTE on DBMS_DATAPUMP is normally granted to PUBLIC; grant it only when your
-- database has revoked that grant (Tessaro then warns at connect time).
-- grant execute on sys.dbms_datapump to scott;

-- Create directory objects from Tessaro (Create New Directory).
-- grant create any directory to scott;

-- Create database links from Tessaro (Create New Database Link), private or public.
-- grant create database link to scott;
-- grant create public database link to scott;
